// SPDX-License-Identifier: Apache-2.0
#include "converter/line_scanner.hpp"

#include "tests/converter/recording_reporter.hpp"
#include "tests/support/bytes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sylvert::converter {
namespace {

using testing::ascii_units;
using testing::unit_names;

// Checks where scan_step cuts a text and what it writes for each piece. scan() calls it from a
// given position to the end of the text, moving on by the count each call returns, and keeps that
// count with the units written. describe() turns the list into one string, so a case compares cuts
// and units together. A case may start past the beginning, because what a line end writes depends
// on the character before it.
struct piece {
  std::size_t consumed;
  std::u16string units;
};

// Scans text from position to its end, one scan_step per piece.
std::vector<piece> scan(std::string_view text, std::size_t position = 0) {
  static code_buffer buffer;
  testing::recording_reporter reports;
  std::vector<piece> pieces;
  while (position < text.size()) {
    // The static buffer is shared by all steps and all calls, so it is emptied before each step,
    // and its view is copied into the piece below before it is used again.
    buffer.clear();
    const std::size_t consumed = scan_step(text, position, buffer, reports);
    pieces.push_back({consumed, std::u16string(buffer.view())});
    // A step that consumed nothing would keep this loop running without end.
    position += consumed;
  }
  return pieces;
}

// Each piece becomes "[count: units] ", so a text cut in a different place gives a different
// string even when the joined units are the same.
std::string describe(const std::vector<piece>& pieces) {
  std::string text;
  for (const piece& p : pieces)
    text.append("[")
        .append(std::to_string(p.consumed))
        .append(": ")
        .append(unit_names(p.units))
        .append("] ");
  return text;
}

struct scan_case {
  const char* name;
  std::string_view text;
  // Scanning starts here, and pieces lists only what follows; the text before it serves as
  // context. For "ka\n" at 2, the single piece is the line end.
  std::size_t position;
  std::vector<piece> pieces;
};

void PrintTo(const scan_case& c, std::ostream* os) { *os << c.name; }

class ScanStep : public ::testing::TestWithParam<scan_case> {};

TEST_P(ScanStep, CutsPieces) {
  const scan_case& c = GetParam();
  EXPECT_EQ(describe(scan(c.text, c.position)), describe(c.pieces));
}

// A brace consumes one code, and this report stands in the output in its place.
const std::u16string brace_open = ascii_units("\nIllegal use of { \n");
const std::u16string brace_close = ascii_units("\nIllegal use of } \n");

INSTANTIATE_TEST_SUITE_P(
    Marks, ScanStep,
    ::testing::Values(
        scan_case{"tsheg", "/", 0, {{1, u"\u0F0B"}}}, scan_case{"shad", ",", 0, {{1, u"\u0F0D"}}},
        scan_case{"double_shad", ",,", 0, {{1, u"\u0F0D"}, {1, u"\u0F0D"}}},
        scan_case{"space", " ", 0, {{1, u" "}}}, scan_case{"open_brace", "{", 0, {{1, brace_open}}},
        scan_case{"close_brace", "}", 0, {{1, brace_close}}},
        scan_case{"lone_close_bracket", ")", 0, {{1, u")"}}},
        scan_case{"syllable_then_tsheg", "k+Sa/", 0, {{4, u"\u0F40\u0FB5"}, {1, u"\u0F0B"}}},
        scan_case{"last_line_without_end", "ka", 0, {{2, u"\u0F40"}}},
        scan_case{"brackets_around", "(ka)", 0, {{1, u"("}, {3, u"\u0F40)"}}},
        scan_case{"brackets_inside", "ka(ga)", 0, {{2, u"\u0F40"}, {1, u"("}, {3, u"\u0F42)"}}},
        scan_case{"digits_stay_in", "12ka/", 0, {{4, u"12\u0F40"}, {1, u"\u0F0B"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line end gets a tsheg unless the character before it closes the line already.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, ScanStep,
    ::testing::Values(scan_case{"after_syllable", "ka\n", 2, {{1, u"\u0F0B\r\n"}}},
                      scan_case{"after_tsheg", "ka/\n", 3, {{1, u"\r\n"}}},
                      scan_case{"after_shad", "ka,\n", 3, {{1, u"\r\n"}}},
                      scan_case{"after_close_brace", "}\n", 1, {{1, u"\r\n"}}},
                      scan_case{"after_open_brace", "{\n", 1, {{1, u"\u0F0B\r\n"}}},
                      scan_case{"after_space", " \n", 1, {{1, u"\u0F0B\r\n"}}},
                      scan_case{"after_digit", "7\n", 1, {{1, u"\u0F0B\r\n"}}},
                      scan_case{"after_bracket", ")\n", 1, {{1, u"\u0F0B\r\n"}}},
                      scan_case{"empty_first_line", "\n", 0, {{1, u"\r\n"}}},
                      scan_case{"empty_line", "ka\n\n", 3, {{1, u"\r\n"}}},
                      scan_case{"whole_line", "ka\n", 0, {{2, u"\u0F40"}, {1, u"\u0F0B\r\n"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScanStep, AnalysesUpTo127CodesAndDropsTheRest) {
  // Unlike the reports on spelling, this one carries no echo of the syllable, and it stands before
  // the letters that are kept.
  const std::u16string too_long = ascii_units("\n - Syllable too long - truncated\n\n");
  const std::u16string written(127, u'\u0F68');
  const std::string exact(127, 'a');
  const std::string over(128, 'a');
  EXPECT_EQ(describe(scan(exact)), describe({{127, written}}));
  EXPECT_EQ(describe(scan(over)), describe({{128, too_long + written}}));
  // A closing bracket still ends the piece after a truncation: 128 codes and the bracket make 129
  // consumed, and the bracket is written after the 127 letters.
  EXPECT_EQ(describe(scan(over + ")")), describe({{129, too_long + written + u")"}}));
  // codes after the 127th are not analysed: a bad one there is not reported
  EXPECT_EQ(describe(scan(exact + "kkkk/")), describe({{131, too_long + written}, {1, u"\u0F0B"}}));
}

} // namespace
} // namespace sylvert::converter
