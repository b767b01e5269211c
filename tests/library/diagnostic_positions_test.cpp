// SPDX-License-Identifier: Apache-2.0
// Where the reports of the pipeline and of the converter stand: line, column and length
// in the input the caller gave, for the pipeline the romanised text.
#include "tests/library/library_support.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/test_names.hpp"

#include <gtest/gtest.h>

#include <random>

namespace sylvert::testing {
namespace {

struct position_case {
  const char* name;
  std::string romanised;
  std::vector<std::string> places;
};

void PrintTo(const position_case& c, std::ostream* os) { *os << c.name; }

std::string lines_before(int count) { return std::string(static_cast<std::size_t>(count), '\n'); }

std::vector<position_case> position_cases() {
  return {
      {"bad suffix after a syllable", "ka kax\n", {"bad_suffix 1:4+3"}},
      {"postsuffix on line seven", lines_before(6) + "sangs bsgrubss\n", {"bad_postsuffix 7:7+8"}},
      {"a capital at a line start", "ka\nBa\n", {"upper_case 2:1+1"}},
      {"capital and syllable on one line", "Kax\n", {"upper_case 1:1+1", "bad_suffix 1:1+3"}},
      // In the order of their places, a capital first where both begin at one place.
      {"a syllable on a line before a capital",
       "kax\nga Ba\n",
       {"bad_suffix 1:1+3", "upper_case 2:4+1"}},
      {"capitals around a syllable",
       "Ka kax Ga\n",
       {"upper_case 1:1+1", "bad_suffix 1:4+3", "upper_case 1:8+1"}},
      {"both braces", "ka {ga}\n", {"brace 1:4+1", "brace 1:7+1"}},
      {"no vowel", "ka bsgr\n", {"no_vowel 1:4+4"}},
      {"bad prefix cluster", "ka ksa/\n", {"bad_prefix_cluster 1:4+3"}},
      {"two-letter spellings count as their bytes", "khyab khax\n", {"bad_suffix 1:7+4"}},
      {"n.y is three bytes of two letters", "n.yax\n", {"bad_suffix 1:1+5"}},
      {"the failing segment of a stack", "bud+Dhax\n", {"sanskrit 1:5+4"}},
      {"lines ended by CR LF", "ka\r\nga\r\nkax\r\n", {"bad_suffix 3:1+3"}},
      {"after a byte-order mark", "\xEF\xBB\xBFkax\n", {"bad_suffix 1:1+3"}},
      {"far into a long line",
       [] {
         std::string line;
         while (line.size() < 99997)
           line += "ka ";
         return line + "kax\n";
       }(),
       {"bad_suffix 1:100000+3"}},
      {"too long, then its first letters have no vowel",
       "ka " + std::string(130, 'k') + "/\n",
       {"too_long 1:4+130", "no_vowel 1:4+127"}},
      {"too long across blocks",
       "ga\n" + std::string(300000, 'k') + "a ka\n",
       {"too_long 2:1+300001", "no_vowel 2:1+127"}},
  };
}

class PipelinePositions : public ::testing::TestWithParam<position_case> {};

TEST_P(PipelinePositions, PointAtTheRomanised) {
  const position_case& c = GetParam();
  EXPECT_EQ(places(to_unicode(c.romanised)), c.places);
}

// Every cut into two chunks, and cuts at every byte, give the same places (for the long
// inputs, cuts a prime number of bytes apart).
TEST_P(PipelinePositions, SameWhereverCut) {
  const position_case& c = GetParam();
  const std::size_t stride = c.romanised.size() > 200 ? 4099 : 1;
  std::vector<std::size_t> every;
  for (std::size_t cut = stride; cut < c.romanised.size(); cut += stride) {
    ASSERT_EQ(places(run_in_chunks(stage::pipeline, c.romanised, {cut})), c.places) << cut;
    every.push_back(cut);
  }
  EXPECT_EQ(places(run_in_chunks(stage::pipeline, c.romanised, every)), c.places);
}

INSTANTIATE_TEST_SUITE_P(Cases, PipelinePositions, ::testing::ValuesIn(position_cases()),
                         name_of_case());

TEST(ConverterPositions, PointAtTheLetterCode) {
  EXPECT_EQ(places(convert("ka/kax\n")), std::vector<std::string>{"bad_suffix 1:4+3"});
  EXPECT_EQ(places(convert("ka\r\nKax/{\n")),
            (std::vector<std::string>{"bad_suffix 2:1+3", "brace 2:5+1"}));
}

// A message is the report alone; the text written with reports inline keeps the frame
// the programs give it, as do their error streams.
TEST(DiagnosticMessages, AreTheReportsWithoutTheirFrame) {
  const result r = to_unicode("kax {\n", {output_format::utf8_lf});
  const std::vector<std::string> framed = {"\nkadz - Illegal tibetan syllable - bad suffix\n",
                                           "\nIllegal use of { \n"};
  ASSERT_EQ(r.diagnostics.size(), framed.size());
  for (std::size_t i = 0; i < framed.size(); ++i) {
    EXPECT_EQ(r.diagnostics[i].message, without_frame(framed[i]));
    EXPECT_NE(r.text.find(framed[i]), std::string::npos) << framed[i];
  }
  EXPECT_EQ(to_unicode("K\n").diagnostics.at(0).message,
            "K - illegal upper case - converting to lower");
  EXPECT_EQ(normalise("K\n").diagnostics.at(0).message,
            "K - illegal upper case - converting to lower");
}

// Generated text in plain spellings: the romanised text at each spelling report's place is
// the syllable the report names, from its failing segment on.
TEST(PipelinePositions, NameTheTextTheyPointAt) {
  const std::vector<std::string> parts = {"ka",       "kha",  "bsgrubs", "rgyas", "kadz",
                                          "bsgrubss", "'gro", "ksa",     "mdzad", "bsgr",
                                          "phyag",    "lo",   "tshogs",  "gzhon"};
  const std::vector<std::string> gaps = {" ", "/ ", "\n", "\r\n", "// ", " "};
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    text += parts[random() % parts.size()];
    text += gaps[random() % gaps.size()];
  }
  std::vector<std::size_t> line_starts = {0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n')
      line_starts.push_back(i + 1);
  const result r = to_unicode(text);
  ASSERT_GT(r.diagnostics.size(), 1000u);
  for (const diagnostic_record& d : r.diagnostics) {
    ASSERT_LE(d.line, line_starts.size());
    const std::size_t at = line_starts[d.line - 1] + d.column - 1;
    const std::string named = d.message.substr(0, d.message.find(" - "));
    ASSERT_EQ(text.substr(at, d.length), named) << place(d);
  }
}

} // namespace
} // namespace sylvert::testing
