// SPDX-License-Identifier: Apache-2.0
// Romanised text is read as UTF-8: a character that is not ASCII ends the syllable before
// it and comes out as itself in every output form and report mode, and bytes that are no
// UTF-8 come out as U+FFFD, each run of them reported once where it stands.
#include "tests/library/library_support.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/test_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sylvert::testing {
namespace {

// Each row is one run of the parameterised test below and says what a single input must give in
// every output form. The CRLF expectation is derived from the LF one, and the UTF-16 output is
// turned back into UTF-8 to be compared with it, so a row spells its text once. An empty left_out
// means "same as in_text", so a row cannot use it to expect empty output. The places hold for both
// report modes.
struct text_case {
  const char* name;
  std::string input;
  std::string in_text;  // UTF-8 with LF line ends, reports in the text
  std::string left_out; // the same with reports left out, where it differs
  std::vector<std::string> places;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing parameter.
void PrintTo(const text_case& c, std::ostream* os) { *os << c.name; }

// Defined ahead of the table, whose initialiser reads it: dynamic initialisation within a file
// runs in order of definition.
const std::string no_vowel = " - Illegal tibetan syllable - no vowel\n";

const text_case cases[] = {
    {"an em dash between syllables",
     "ka \u2014 kha\n",
     "\u0F40\u0F0B\u2014\u0F0B\u0F41\u0F0B\n",
     "",
     {}},
    {"a letter of two bytes alone", "\u00E9", "\u00E9", "", {}},
    {"letters of three bytes", "\u4E2D\u6587 ka\n", "\u4E2D\u6587\u0F0B\u0F40\u0F0B\n", "", {}},
    {"a character beyond U+FFFF", "\U0001F600\n", "\U0001F600\u0F0B\n", "", {}},
    {"curly quotes around a syllable", "\u2018ka\u2019\n", "\u2018\u0F40\u2019\u0F0B\n", "", {}},
    {"Tibetan script", "\u0F40\u0F0B\u0F41\n", "\u0F40\u0F0B\u0F41\u0F0B\n", "", {}},
    {"no space on either side", "ka\u2014kha\n", "\u0F40\u2014\u0F41\u0F0B\n", "", {}},
    {"inside what would be one syllable",
     "sa\u00E9ngs\n",
     "\u0F66\u00E9\nngs" + no_vowel + "\u0F0B\n",
     "\u0F66\u00E9ngs\u0F0B\n",
     {"no_vowel 1:4+3"}},
    {"a stray continuation byte",
     "ka\x80 ga\n",
     "\u0F40\uFFFD\u0F0B\u0F42\u0F0B\n",
     "",
     {"invalid_encoding 1:3+1"}},
    {"a truncated sequence",
     "\xE2\x80 ka\n",
     "\uFFFD\u0F0B\u0F40\u0F0B\n",
     "",
     {"invalid_encoding 1:1+2"}},
    {"an overlong form", "\xC0\xAF\n", "\uFFFD\u0F0B\n", "", {"invalid_encoding 1:1+2"}},
    {"a surrogate", "\xED\xA0\x80\n", "\uFFFD\u0F0B\n", "", {"invalid_encoding 1:1+3"}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80\n", "\uFFFD\u0F0B\n", "", {"invalid_encoding 1:1+4"}},
    {"bad bytes of several kinds in one run",
     "ka\x80\x80\xFF\xE2\x82\n",
     "\u0F40\uFFFD\u0F0B\n",
     "",
     {"invalid_encoding 1:3+5"}},
    {"a sequence that the text's end cuts",
     "ka\xE2\x82",
     "\u0F40\uFFFD",
     "",
     {"invalid_encoding 1:3+2"}},
    {"two runs with a character between",
     "\x80\u00E9\x80\n",
     "\uFFFD\u00E9\uFFFD\u0F0B\n",
     "",
     {"invalid_encoding 1:1+1", "invalid_encoding 1:2+1"}},
    {"bad bytes on a later line",
     "ka\n\xFF\n",
     "\u0F40\u0F0B\n\uFFFD\u0F0B\n",
     "",
     {"invalid_encoding 2:1+1"}},
};

// Expects bare line feeds; a CR already present would be doubled.
std::string with_crlf(const std::string& lf) {
  std::string crlf;
  // Going byte by byte is enough, as no byte of a multi-byte UTF-8 character equals 0x0A.
  for (const char byte : lf)
    crlf += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
  return crlf;
}

class NonAscii : public ::testing::TestWithParam<text_case> {};

TEST_P(NonAscii, PassesThroughInEveryFormAndReportMode) {
  const text_case& c = GetParam();
  for (const report_mode mode : {report_mode::inline_, report_mode::none}) {
    const std::string& lf =
        mode == report_mode::none && !c.left_out.empty() ? c.left_out : c.in_text;
    const result utf8 = to_unicode(c.input, {output_format::utf8_lf, mode});
    EXPECT_EQ(hex(utf8.text), hex(lf)) << int(mode);
    EXPECT_EQ(hex(to_unicode(c.input, {output_format::utf8_crlf, mode}).text), hex(with_crlf(lf)))
        << int(mode);
    const std::string utf16 = to_unicode(c.input, {output_format::utf16le, mode}).text;
    // Stops here if the byte-order mark is missing, before the text is decoded.
    ASSERT_EQ(utf16.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(hex(utf8_lf_of(utf16)), hex(lf)) << int(mode);
    // Leaving reports out of the text must not keep them from the diagnostics.
    EXPECT_EQ(places(utf8), c.places) << int(mode);
    for (const diagnostic_record& d : utf8.diagnostics) {
      // The expected texts show only U+FFFD for bad bytes, so the message is checked here.
      if (d.kind == diagnostic_kind::invalid_encoding) {
        EXPECT_EQ(d.message, "invalid UTF-8");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NonAscii, ::testing::ValuesIn(cases), name_of_case());

TEST(NonAsciiInUtf16, IsASurrogatePairBeyondTheFirstPlane) {
  EXPECT_EQ(hex(to_unicode("ka\U0001F600").text), hex(converted(u"\u0F40\U0001F600")));
  // U+1F600 less 0x10000 is 0xF600: the high ten bits, 0x3D, give D83D and the low ten, 0x200,
  // give DE00, each written low byte first.
  EXPECT_EQ(hex(to_unicode("ka\U0001F600").text), "FF FE  40 0F  3D D8  00 DE");
}

} // namespace
} // namespace sylvert::testing
