// SPDX-License-Identifier: Apache-2.0
#include "converter/utf8_encoding.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace sylvert::converter {
namespace {

using encoder = char* (*)(const char16_t*, std::size_t, std::size_t, std::size_t, bool,
                          char*) noexcept;

// The paths of the level in use, the plain one first.
std::vector<encoder> encoders() {
  std::vector<encoder> paths = {&encode_utf8_plain, &encode_utf8};
#if SYLVERT_X86
  if (common::simd_level_in_use() >= common::simd_level::ssse3)
    paths.push_back(&encode_utf8_ssse3);
  if (common::simd_level_in_use() >= common::simd_level::avx512)
    paths.push_back(&encode_utf8_avx512);
#endif
  return paths;
}

// The output has exactly the room the bytes are promised: a path that stores past it is
// caught under AddressSanitizer.
std::string encoded(encoder path, const std::u16string& units, bool lf) {
  const std::size_t size = units.size();
  const auto out = std::make_unique<char[]>(3 * size + 1);
  char* const end = path(units.data(), 0, size, size, lf, out.get());
  return {out.get(), end};
}

TEST(Utf8Encoding, WritesEachKindOfUnit) {
  // bsgrubs, a tsheg, a line end, a message byte 0xE9, a NUL and a surrogate pair
  std::u16string units = u"\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66\u0F0B\r\nz\u00E9";
  units += u'\0';
  units += u"\U0001F600";
  const std::string tibetan = "\xE0\xBD\x96\xE0\xBD\xA6\xE0\xBE\x92\xE0\xBE\xB2\xE0\xBD\xB4"
                              "\xE0\xBD\x96\xE0\xBD\xA6\xE0\xBC\x8B";
  for (const encoder path : encoders()) {
    EXPECT_EQ(encoded(path, units, true),
              tibetan + std::string("\nz\xC3\xA9\0\xF0\x9F\x98\x80", 9));
    EXPECT_EQ(encoded(path, units, false),
              tibetan + std::string("\r\nz\xC3\xA9\0\xF0\x9F\x98\x80", 10));
  }
}

// A report written into the text is framed by LF alone: in CR LF form that LF is written
// CR LF like a line end, in LF form it stays, and a CR LF stays one line end in both.
TEST(Utf8Encoding, WritesOneKindOfLineEnd) {
  const std::u16string units = u"\u0F40\u0F0B\nkadz - bad\n\u0F0B\r\n\n\n\rx\n";
  for (const encoder path : encoders()) {
    EXPECT_EQ(encoded(path, units, true),
              "\xE0\xBD\x80\xE0\xBC\x8B\nkadz - bad\n\xE0\xBC\x8B\n\n\n\rx\n");
    EXPECT_EQ(encoded(path, units, false), "\xE0\xBD\x80\xE0\xBC\x8B\r\nkadz - bad\r\n"
                                           "\xE0\xBC\x8B\r\n\r\n\r\n\rx\r\n");
  }
}

// Units encoded in two steps, cut anywhere but inside a surrogate pair, give the bytes of
// one: each step looks at the unit before it and the one after it, so a CR LF across the
// cut is one line end.
TEST(Utf8Encoding, GivesTheSameBytesCutAnywhere) {
  std::u16string units = u"\r\n\nka\r\r\n\n\u0F40";
  while (units.size() < 40)
    units += u"\n\r\n\u0F40\u0F0B\U00010000\u0F40";
  for (const encoder path : encoders()) {
    for (const bool lf : {false, true}) {
      const std::string whole = encoded(path, units, lf);
      for (std::size_t cut = 0; cut <= units.size(); ++cut) {
        if (cut > 0 && is_high_surrogate(units[cut - 1]))
          continue;
        std::string out(3 * units.size() + 1, '\0');
        char* end = path(units.data(), 0, cut, units.size(), lf, out.data());
        end = path(units.data(), cut, units.size(), units.size(), lf, end);
        out.resize(static_cast<std::size_t>(end - out.data()));
        ASSERT_EQ(out, whole) << "cut at " << cut << (lf ? ", LF" : ", CR LF");
      }
    }
  }
}

// The vector paths against the plain one, on runs of Tibetan broken by every other kind of
// unit at every offset from the eight- and sixteen-unit steps, CR LF and surrogate pairs
// across them and a CR as the last unit included.
TEST(Utf8Encoding, VectorPathsGiveThePlainBytes) {
  std::mt19937 random(7);
  const std::vector<char16_t> others = {u'\r',     u'\n',     u' ',      u'0',
                                        u'\u00FF', u'\u0000', u'\u07FF', u'\u0800',
                                        u'\u0E40', u'\u1000', u'\uFFFD'};
  for (int round = 0; round < 400; ++round) {
    std::u16string units;
    const std::size_t size = random() % 100;
    for (std::size_t i = 0; i < size; ++i) {
      const unsigned kind = random() % 12;
      if (kind == 0)
        units += u"\r\n";
      else if (kind == 2)
        units += {static_cast<char16_t>(0xD800 | (random() & 0x3FF)),
                  static_cast<char16_t>(0xDC00 | (random() & 0x3FF))};
      else if (kind == 1)
        units += others[random() % others.size()];
      else
        units += static_cast<char16_t>(0x0F00 | (random() & 0xFF));
    }
    if (round % 10 == 0)
      units += u'\r';
    for (const bool lf : {false, true}) {
      const std::string plain = encoded(&encode_utf8_plain, units, lf);
      for (const encoder path : encoders())
        ASSERT_EQ(encoded(path, units, lf), plain) << "round " << round;
    }
  }
}

} // namespace
} // namespace sylvert::converter
