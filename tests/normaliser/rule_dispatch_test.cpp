// SPDX-License-Identifier: Apache-2.0
#include "normaliser/rule_dispatch.hpp"

#include "normaliser/conversion_rules.hpp"
#include "tests/normaliser/step_runner.hpp"
#include "tests/support/reference_normaliser.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sylvert::normaliser {
namespace {

using testing::escaped;

// Compares normalise_step with the plain rule list on every text that texts() yields, and
// the reports of all of them at once.
template <typename Texts> void expect_agreement(Texts texts) {
  // One buffer serves every text, so a length or flag left over from the step before shows up as a
  // disagreement.
  replacement_buffer replacement;
  std::string reports;
  std::string expected_reports;
  std::size_t disagreements = 0;
  texts([&](const std::string& text) {
    // A copy, because reference_step shows a lowered capital by changing this string; whether it
    // still equals text is then the value expected of lowered_capital.
    std::string reference = text;
    const std::size_t consumed = normalise_step(text.data(), text.size(), replacement);
    reports += testing::report_of_step(text.data(), replacement);
    const testing::reference_result expected = testing::reference_step(reference);
    expected_reports += expected.reports;
    if (consumed != expected.consumed || replacement.view() != expected.replacement ||
        replacement.lowered_capital != (reference != text)) {
      // The first ten are printed and the rest only counted, so that one wrong rule does not flood
      // the log.
      if (++disagreements <= 10)
        ADD_FAILURE() << escaped(text) << " gives " << consumed << " "
                      << escaped(replacement.view()) << ", the rule list " << expected.consumed
                      << " " << escaped(expected.replacement);
    }
  });
  EXPECT_EQ(disagreements, 0u);
  // EXPECT_TRUE keeps the two strings, which join the reports of all texts, out of the failure
  // message.
  EXPECT_TRUE(reports == expected_reports) << "the reports differ";
}

// That is 256 + 256 * 256 = 65,792 texts, NUL and the bytes from 0x80 up among them.
TEST(RuleDispatch, AgreesWithTheRuleListOnEveryTextOfOneOrTwoBytes) {
  expect_agreement([](auto&& check) {
    for (int first = 0; first < 256; ++first) {
      check(std::string(1, static_cast<char>(first)));
      for (int second = 0; second < 256; ++second)
        check(std::string{static_cast<char>(first), static_cast<char>(second)});
    }
  });
}

// Longer texts over the bytes that stand in patterns, their lower-case forms and a byte
// that stands in none.
TEST(RuleDispatch, AgreesWithTheRuleListOnEveryTextOfThreeOrFourPatternBytes) {
  std::set<char> bytes{'x'};
  for (const rule& rule : rules)
    for (const char c : rule.pattern) {
      bytes.insert(c);
      if (c >= 'A' && c <= 'Z')
        bytes.insert(static_cast<char>(c - 'A' + 'a'));
    }
  const std::string alphabet(bytes.begin(), bytes.end());
  expect_agreement([&alphabet](auto&& check) {
    // Each assignment below leaves three bytes in text; the fourth is joined on in a temporary, so
    // a, b and c stay in place for the next d.
    std::string text(4, ' ');
    for (const char a : alphabet)
      for (const char b : alphabet)
        for (const char c : alphabet) {
          text = {a, b, c};
          check(text);
          for (const char d : alphabet)
            check(text + d);
        }
  });
}

// The same bytes are offered with different lengths. With 1 byte "k" stands alone although an "h"
// follows in memory, with 2 "kh" gives "K"; from the third byte, "kS" gives only "k" and the full
// "kSh" gives "F".
TEST(RuleDispatch, MatchesOnlyWithinTheAvailableBytes) {
  replacement_buffer replacement;
  char text[] = "khkSh";
  EXPECT_EQ(normalise_step(text, 1, replacement), 1u);
  EXPECT_EQ(replacement.view(), "k");
  EXPECT_EQ(normalise_step(text, 2, replacement), 2u);
  EXPECT_EQ(replacement.view(), "K");
  EXPECT_EQ(normalise_step(text + 2, 2, replacement), 1u);
  EXPECT_EQ(replacement.view(), "k");
  EXPECT_EQ(normalise_step(text + 2, 3, replacement), 3u);
  EXPECT_EQ(replacement.view(), "F");
}

} // namespace
} // namespace sylvert::normaliser
