// SPDX-License-Identifier: Apache-2.0
// Extended Wylie as the field writes it, read under ewts: each form gives the Tibetan of
// the standard, whatever the chunks, and the reports after the forms keep their places.
#include "tests/library/library_support.hpp"

#include <gtest/gtest.h>

namespace sylvert::testing {
namespace {

const options ewts{output_format::utf8_lf, report_mode::inline_, 1, true};

struct form {
  const char* romanised;
  const char* tibetan;
};

constexpr form forms[] = {
    {"ka\n", "\u0F40\n"}, // no tsheg at the line end
    {"ka \n", "\u0F40\u0F0B\n"},
    {"bla   ma\n", "\u0F56\u0FB3\u0F0B\u0F58\n"}, // a run of spaces is one tsheg
    {"stobs/ phyag\n", "\u0F66\u0F9F\u0F7C\u0F56\u0F66\u0F0D \u0F55\u0FB1\u0F42\n"},
    {"gra//\n", "\u0F42\u0FB2\u0F0E\n"},
    {"@#/_/ka\n", "\u0F04\u0F05\u0F0D \u0F0D\u0F40\n"},
    {"gra;gra|gra!ba=la\n",
     "\u0F42\u0FB2\u0F0F\u0F42\u0FB2\u0F11\u0F42\u0FB2\u0F08\u0F56\u0F34\u0F63\n"},
    {"(ba) <ba>\n", "\u0F3C\u0F56\u0F3D\u0F0B\u0F3A\u0F56\u0F3B\n"},
    {"gra*gro oM:\n", "\u0F42\u0FB2\u0F0C\u0F42\u0FB2\u0F7C\u0F0B\u0F68\u0F7C\u0F7E\u0F14\n"},
    {"o~M` o~M aH~X moX\n", "\u0F68\u0F7C\u0F82\u0F0B\u0F68\u0F7C\u0F83\u0F0B\u0F68\u0F7F\u0F35"
                            "\u0F0B\u0F58\u0F7C\u0F37\n"},
    {"k? g+X ga&\n", "\u0F40\u0F84\u0F0B\u0F42\u0F37\u0F0B\u0F42\u0F85\n"},
    {"fa va g^ra ph^a\n",
     "\u0F55\u0F39\u0F0B\u0F56\u0F39\u0F0B\u0F42\u0FB2\u0F39\u0F0B\u0F55\u0F39\n"},
    {"rdo+e ge+r a+yo\n",
     "\u0F62\u0FA1\u0F7C\u0F7A\u0F0B\u0F42\u0F7A\u0FB2\u0F0B\u0F68\u0FB1\u0F7C\n"},
    {"-ta -tha r+-ta\n", "\u0F4A\u0F0B\u0F4B\u0F0B\u0F62\u0F9A\n"},
    // the fixed forms: ra on top, and wa, ya, ra below; a stack with no vowel takes the a
    {"R+na R+Ya R+ya\n", "\u0F6A\u0FA3\u0F0B\u0F6A\u0FBB\u0F0B\u0F6A\u0FB1\n"},
    {"r+r r+R s+Wa r+Y\n", "\u0F62\u0FB2\u0F0B\u0F62\u0FBC\u0F0B\u0F66\u0FBA\u0F0B\u0F62\u0FBB\n"},
    // the a-chen under a stack before its vowel, the vocalic l under a stack
    {"b+ae c+l-I c+r-i\n",
     "\u0F56\u0FB8\u0F7A\u0F0B\u0F45\u0FB3\u0F71\u0F80\u0F0B\u0F45\u0FB2\u0F80\n"},
    {"ka \\u0F40\\U00000f41 \\3\n", "\u0F40\u0F0B\u0F40\u0F41\u0F0B3\n"},
    {"khong [New York] la\n", "\u0F41\u0F7C\u0F44\u0F0BNew York\u0F0B\u0F63\n"},
    {"[a [b] \\u0020c] ka\n", "a [b]  c\u0F0B\u0F40\n"},
    {"a [open [b]\n", "\u0F68\u0F0Bopen [b]\n"},
    {"ka \xE2\x80\x94 kha\n", "\u0F40\u0F0B\u2014\u0F0B\u0F41\n"},
    // the curly apostrophes as the a-chung, as word processors write it
    {"mnga\xE2\x80\x99 \xE2\x80\x98ga\xE2\x80\x98\n",
     "\u0F58\u0F44\u0F60\u0F0B\u0F60\u0F42\u0F60\n"},
};

TEST(ExtendedWylieForms, GiveTheTibetanOfTheStandard) {
  for (const form& f : forms)
    EXPECT_EQ(to_unicode(f.romanised, ewts).text, f.tibetan) << f.romanised;
}

// Cut anywhere, as the blocks of a large text cut it, a text of the forms gives the same
// bytes; and a misspelt syllable after them is reported at its own place.
TEST(ExtendedWylieForms, GiveTheSameBytesInChunksAndKeepThePlacesOfReports) {
  std::string text;
  for (const form& f : forms)
    text += f.romanised;
  text += "[note] @ \\u0F40 bsgrubss\n";
  const result whole = to_unicode(text, ewts);
  ASSERT_EQ(whole.diagnostics.size(), 1u);
  EXPECT_EQ(whole.diagnostics[0].line, std::size(forms) + 1);
  EXPECT_EQ(whole.diagnostics[0].column, 17u);
  for (std::size_t cut = 1; cut < text.size(); cut += 7) {
    const result parts = run_in_chunks(stage::pipeline, text, {cut}, ewts);
    EXPECT_EQ(parts.text, whole.text) << cut;
    ASSERT_EQ(parts.diagnostics.size(), 1u) << cut;
    EXPECT_EQ(parts.diagnostics[0].column, whole.diagnostics[0].column) << cut;
    EXPECT_EQ(parts.diagnostics[0].length, whole.diagnostics[0].length) << cut;
  }
}

// A misspelt stack under the fixed-form ra is quoted as it was written, never with the
// control byte that carries that ra between the stages.
TEST(ExtendedWylieForms, QuoteTheFixedFormRaAsWritten) {
  const result converted = to_unicode("gR+na\n", ewts);
  ASSERT_EQ(converted.diagnostics.size(), 1u);
  EXPECT_EQ(without_frame(converted.diagnostics[0].message),
            "gR+na - Illegal tibetan syllable - bad prefix cluster");
  EXPECT_EQ(converted.text.find('\x12'), std::string::npos);
}

} // namespace
} // namespace sylvert::testing
