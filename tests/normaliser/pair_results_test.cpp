// SPDX-License-Identifier: Apache-2.0
#include "normaliser/pair_results.hpp"

#include "normaliser/conversion_rules.hpp"
#include "tests/support/reference_normaliser.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sylvert::normaliser {
namespace {

using testing::escaped;

// Where the table decides a pair, a step at that pair gives the same whatever follows:
// checked with every two bytes that stand third or fourth in a pattern, an 'a', and with
// nothing after the pair.
TEST(PairResults, AgreeWithAStepWhateverFollows) {
  std::set<char> later{'a'};
  for (const rule& rule : rules)
    for (std::size_t i = 2; i < rule.pattern.size(); ++i)
      later.insert(rule.pattern[i]);
  std::vector<std::string> continuations{""};
  for (const char c : later) {
    continuations.push_back(std::string(1, c));
    for (const char d : later)
      continuations.push_back(std::string{c, d});
  }

  replacement_buffer replacement;
  std::size_t decided = 0;
  std::size_t disagreements = 0;
  std::size_t lowered = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::uint16_t result = pair_results[pair_index(static_cast<unsigned char>(first),
                                                           static_cast<unsigned char>(second))];
      if (result >= needs_a_step)
        continue;
      ++decided;
      const std::size_t consumed = result < two_byte_spelling ? 1 : 2;
      const std::string expected(1, static_cast<char>(result & 0xFF));
      for (const std::string& after : continuations) {
        const std::string text =
            std::string{static_cast<char>(first), static_cast<char>(second)} + after;
        if (normalise_step(text.data(), text.size(), replacement) != consumed ||
            replacement.view() != expected) {
          if (++disagreements <= 10)
            ADD_FAILURE() << escaped(text) << ": the table says " << consumed << " "
                          << escaped(expected) << ", a step " << escaped(replacement.view());
        }
        lowered += replacement.lowered_capital ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(lowered, 0u) << "a decided pair reported a capital";
  EXPECT_EQ(disagreements, 0u);
  // Nearly every pair is decided: those that are not begin a spelling of three or four
  // bytes or a two-byte replacement, stand for a capital to report, or hold the run stop.
  EXPECT_GT(decided, 60000u);
}

// A step at a pair with a row of three_byte_steps comes out as normalise_step's, whatever
// the third byte and the fourth; "ts", "dz" and "g.", the commonest steps, have rows.
TEST(PairResults, ThreeByteStepsAgreeWithAStep) {
  replacement_buffer replacement;
  std::size_t rows = 0;
  for (std::size_t index = 0; index < pair_results.size(); ++index) {
    const std::size_t row = pair_results[index] & 0xFF;
    if (pair_results[index] < needs_a_step || row == 0)
      continue;
    ++rows;
    for (int third = 0; third < 256; ++third) {
      const step_outcome& outcome = three_byte_steps[row][static_cast<std::size_t>(third)];
      for (const char fourth : {'\0', 'a', 'h', 'y', 'i'}) {
        const std::string text{static_cast<char>(index & 0xFF), static_cast<char>(index >> 8),
                               static_cast<char>(third), fourth};
        for (const std::size_t available : {std::size_t{3}, std::size_t{4}}) {
          const std::size_t length = normalise_step(text.data(), available, replacement);
          ASSERT_FALSE(replacement.lowered_capital) << escaped(text);
          ASSERT_EQ(outcome.length, length) << escaped(text);
          ASSERT_EQ(std::string_view(outcome.bytes.data(), outcome.size), replacement.view())
              << escaped(text);
        }
      }
    }
  }
  EXPECT_GT(rows, 0u);
  for (const char* pair : {"ts", "dz", "g."})
    EXPECT_NE(pair_results[pair_index(static_cast<unsigned char>(pair[0]),
                                      static_cast<unsigned char>(pair[1]))] &
                  0xFF,
              0)
        << pair;
}

TEST(PairResults, LeaveToAStepWhatThePairCannotDecide) {
  const auto at = [](char first, char second) {
    return pair_results[pair_index(static_cast<unsigned char>(first),
                                   static_cast<unsigned char>(second))];
  };
  for (const char* pair : {"kS", "k+", "r-", "l-", "dz", "ts", "n.", "g.", "||", "//", "+Y", "+R"})
    EXPECT_GE(at(pair[0], pair[1]), needs_a_step) << pair;
  for (const char capital : std::string("BCEFGJKLOPQRVWXYZ"))
    for (const char next : std::string("ah \n"))
      EXPECT_EQ(at(capital, next), needs_a_step) << capital << next;
  EXPECT_EQ(at('S', 'a'), needs_a_step);
  for (int other = 0; other < 256; ++other) {
    EXPECT_EQ(at(run_stop, static_cast<char>(other)), needs_a_step);
    EXPECT_EQ(at(static_cast<char>(other), run_stop), needs_a_step);
  }
  EXPECT_EQ(at('k', 'h'), two_byte_spelling | 'K');
  EXPECT_EQ(at('S', 'h'), two_byte_spelling | 'S');
  EXPECT_EQ(at('k', 'a'), 'k');
  EXPECT_EQ(at('T', 's'), 'V'); // "T" is taken before "tsh" could be
  EXPECT_EQ(at(' ', 'a'), '/');
  EXPECT_EQ(at('\0', 'h'), '\0');
}

// The driver reads a pair with one load; that load gives the pair's index.
TEST(PairResults, PairAtReadsTheIndexOfTheTwoBytes) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const char text[2] = {static_cast<char>(first), static_cast<char>(second)};
      ASSERT_EQ(pair_at(text),
                pair_index(static_cast<unsigned char>(first), static_cast<unsigned char>(second)));
    }
  }
}

} // namespace
} // namespace sylvert::normaliser
