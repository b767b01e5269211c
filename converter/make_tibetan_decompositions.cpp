// SPDX-License-Identifier: Apache-2.0
// Writes the canonical decompositions and combining classes of the Tibetan block
// (U+0F00 to U+0FFF) as a C++ header, from Unicode's data as utf8proc holds it, so that
// the way back reads U+0F43 as it reads U+0F42 U+0FB7 without a table typed by hand.
// The two deprecated vowel letters U+0F77 and U+0F79, which have only a compatibility
// decomposition, get it, as Unicode advises their sequences instead (U+0FB2 U+0F81).
// The header is checked in (converter/tibetan_decompositions.hpp), so that a build needs
// no utf8proc; where utf8proc is installed, a test checks that it equals a fresh one.
//
//     make_tibetan_decompositions OUTPUT.hpp

#include <utf8proc.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_tibetan_decompositions OUTPUT.hpp\n", stderr);
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(
      out,
      "// SPDX-License-Identifier: Apache-2.0\n"
      "// Generated from utf8proc %s (Unicode %s) by make_tibetan_decompositions.cpp:\n"
      "// do not edit. Made again where utf8proc is installed (libutf8proc-dev) by\n"
      "//     cmake --build build/default --target update_tibetan_decompositions\n"
      "#pragma once\n#include <array>\n#include <cstdint>\n"
      "namespace sylvert::converter::unicode_data {\n"
      "struct tibetan_character {\n"
      "  std::uint8_t combining_class;\n"
      "  // code points of the canonical decomposition (for U+0F77 and U+0F79, deprecated, the\n"
      "  // compatibility one), 0: none\n"
      "  std::uint8_t size;\n"
      "  std::array<char16_t, 4> decomposition;\n"
      "};\n"
      "// clang-format off\n"
      "inline constexpr std::array<tibetan_character, 256> tibetan_block = {{\n",
      utf8proc_version(), utf8proc_unicode_version());
  for (utf8proc_int32_t cp = 0x0F00; cp <= 0x0FFF; ++cp) {
    utf8proc_int32_t parts[8];
    int last_boundclass = 0;
    const bool deprecated = cp == 0x0F77 || cp == 0x0F79;
    const utf8proc_ssize_t size = utf8proc_decompose_char(
        cp, parts, 8,
        static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | (deprecated ? UTF8PROC_COMPAT : 0)),
        &last_boundclass);
    const bool decomposes = size > 1 || (size == 1 && parts[0] != cp);
    if (size < 0 || size > 4) {
      std::fprintf(stderr, "U+%04X: unexpected decomposition\n", static_cast<unsigned>(cp));
      return 1;
    }
    std::fprintf(out, "    {%u, %d, {",
                 static_cast<unsigned>(utf8proc_get_property(cp)->combining_class),
                 decomposes ? static_cast<int>(size) : 0);
    for (utf8proc_ssize_t i = 0; i < 4; ++i)
      std::fprintf(out, "%s0x%04X", i == 0 ? "" : ", ",
                   decomposes && i < size ? static_cast<unsigned>(parts[i]) : 0u);
    std::fprintf(out, "}}, // U+%04X\n", static_cast<unsigned>(cp));
  }
  std::fputs("}};\n// clang-format on\n} // namespace sylvert::converter::unicode_data\n", out);
  return std::fclose(out) == 0 ? 0 : 1;
}
