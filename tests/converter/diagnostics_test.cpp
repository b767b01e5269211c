// SPDX-License-Identifier: Apache-2.0
#include "converter/diagnostics.hpp"

#include "tests/converter/recording_reporter.hpp"
#include "tests/support/bytes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sylvert::converter {
namespace {

// Checks the text side of reports: echo_syllable spells letter codes back in romanised form,
// append_report_text widens the bytes of a report into code units, and the reporter counts what it
// reports. The tests use recording_reporter, which supplies the delivery that the base reporter
// leaves to its subclass.
TEST(EchoSyllable, SpellsCodesBackInRomanisedForm) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Cos", "chos"},
      {"fes", "shes"},
      {"Qig", "tshig"},
      {"bsgrubs", "bsgrubs"},
      {"k\x1B", "kr-i"},
      {"KGRCvNVWXYL", "khghngchjhnyTThDDhN"},
      {"TDPBqQxJZfF", "thdhphbhtstshdzdzhzhshkS"},
      {"SMHAIUEO\x1B\x11\x18\x19", "SMHAIUaiaur-ir-Il-il-I"},
      {"kgbsaiueo'+0()", "kgbsaiueo'+0()"},
      {std::string_view("k\0a\xFF", 4), std::string_view("k\0a\xFF", 4)},
  };
  testing::recording_reporter reports;
  for (const auto& [syllable, echo] : cases)
    EXPECT_EQ(reports.echo_syllable(syllable), echo);
}

TEST(EchoSyllable, HoldsTheLongestSyllableSpelledOut) {
  // Q spells as "tsh", so 127 codes need an echo of 381 characters.
  const std::string tsa_tsha(127, 'Q');
  std::string expected;
  for (int i = 0; i < 127; ++i)
    expected += "tsh";
  testing::recording_reporter reports;
  EXPECT_EQ(reports.echo_syllable(tsa_tsha), expected);
  EXPECT_EQ(reports.echo_syllable("Cos"), "chos"); // and the next echo replaces it
}

TEST(AppendReportText, AppendsEachByteAsTheCodeUnitOfTheSameValue) {
  static code_buffer piece;
  piece.clear();
  append_report_text("", piece);
  EXPECT_EQ(piece.size, 0u);
  // The bytes 80 and FE must widen without sign extension, while FF comes out as unit 0, like the
  // NUL after it. The explicit length keeps that final NUL in the input.
  append_report_text(std::string_view("a\n\x01\x80\xFE\xFF\0", 7), piece);
  EXPECT_EQ(testing::unit_names(piece.view()),
            testing::unit_names(std::u16string_view(u"a\n\u0001\u0080\u00FE\0\0", 7)));
}

TEST(Reporter, CountsTheReportsItMakes) {
  static code_buffer piece;
  piece.clear();
  testing::recording_reporter reports;
  EXPECT_EQ(reports.count(), 0u);
  reports.report_brace("{", piece);
  reports.report_spelling(report_kind::no_vowel, "kg", "kg", 0, piece);
  EXPECT_EQ(reports.count(), 2u);
}

} // namespace
} // namespace sylvert::converter
