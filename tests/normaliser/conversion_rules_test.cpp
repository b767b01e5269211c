// SPDX-License-Identifier: Apache-2.0
#include "normaliser/conversion_rules.hpp"

#include "tests/normaliser/step_runner.hpp"
#include "tests/support/reference_normaliser.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sylvert::normaliser {
namespace {

using testing::escaped;
using testing::run_step;
using testing::upper_case_report;

// The capitals that begin a rule before the upper-case check are letters, never reported;
// 'S' is one only before 'h'.
bool begins_a_first_group_rule(char capital, char next) {
  return std::string_view("TDNMHAIU").find(capital) != std::string_view::npos ||
         (capital == 'S' && next == 'h');
}

TEST(NormaliseStep, ReportsAndLowersEveryOtherCapitalOncePerOccurrence) {
  for (char capital = 'A'; capital <= 'Z'; ++capital) {
    for (int next = 0; next < 256; ++next) {
      const std::string text{capital, static_cast<char>(next), 'a', 'a'};
      const testing::step_outcome outcome = run_step(text);
      if (begins_a_first_group_rule(capital, static_cast<char>(next))) {
        EXPECT_EQ(outcome.reports, "") << escaped(text);
        EXPECT_FALSE(outcome.lowered_capital) << escaped(text);
        continue;
      }
      const char lower = static_cast<char>(capital - 'A' + 'a');
      std::string lowered = text;
      lowered[0] = lower;
      EXPECT_EQ(outcome.reports, upper_case_report(capital)) << escaped(text);
      EXPECT_TRUE(outcome.lowered_capital) << escaped(text);
      // and the rules after the check see the lowered letter
      const testing::step_outcome of_lowered = run_step(lowered);
      EXPECT_EQ(outcome.consumed, of_lowered.consumed) << escaped(text);
      EXPECT_EQ(escaped(outcome.replacement), escaped(of_lowered.replacement)) << escaped(text);
    }
  }
}

TEST(NormaliseStep, ReportsTheExactLine) {
  const testing::step_outcome outcome = run_step("Kha");
  EXPECT_EQ(outcome.reports, "K - illegal upper case - converting to lower\n");
  EXPECT_EQ(outcome.consumed, 2u);
  EXPECT_EQ(outcome.replacement, "K");
  EXPECT_TRUE(outcome.lowered_capital);
}

TEST(NormaliseStep, ReportsNoOtherByte) {
  for (int byte = 0; byte < 256; ++byte) {
    if (byte >= 'A' && byte <= 'Z')
      continue;
    const std::string text{static_cast<char>(byte), 'a'};
    const testing::step_outcome outcome = run_step(text);
    EXPECT_EQ(outcome.reports, "") << escaped(text);
    EXPECT_FALSE(outcome.lowered_capital) << escaped(text);
  }
}

// A capital inside a pattern is compared, not checked: "k+Sh" and "+Y" report nothing,
// and the capital after a letter that begins no rule is checked at its own step.
TEST(NormaliseStep, ChecksOnlyTheByteAtThePosition) {
  EXPECT_EQ(run_step("k+Sha").reports, "");
  EXPECT_EQ(run_step("+Ya").reports, "");
  EXPECT_EQ(run_step("r-I").reports, "");
  const testing::step_outcome k = run_step("kGa");
  EXPECT_EQ(k.reports, "");
  EXPECT_FALSE(k.lowered_capital);
  EXPECT_EQ(k.replacement, "k");
}

TEST(NormaliseStep, LeavesOnlyTheNewReplacement) {
  replacement_buffer replacement;
  char three[] = "tsh";
  EXPECT_EQ(normalise_step(three, 3, replacement), 3u);
  EXPECT_EQ(replacement.view(), "Q");
  char two[] = "g.y";
  EXPECT_EQ(normalise_step(two, 3, replacement), 3u);
  EXPECT_EQ(replacement.view(), "g.y");
  char one[] = "e";
  EXPECT_EQ(normalise_step(one, 1, replacement), 1u);
  EXPECT_EQ(replacement.view(), "e");
  char nul[] = {'\0', 'h'};
  EXPECT_EQ(normalise_step(nul, 2, replacement), 1u);
  EXPECT_EQ(replacement.view(), std::string_view("\0", 1));
}

} // namespace
} // namespace sylvert::normaliser
