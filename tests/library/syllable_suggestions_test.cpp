// SPDX-License-Identifier: Apache-2.0
// The spellings suggested for a rejected syllable: the likeliest first for a slip of each
// kind, every one legal and one edit away, none where nothing is near or nothing is wrong.
#include "library/syllable_suggestions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sylvert::library {
namespace {

struct slip {
  const char* typed;
  const char* meant;
};

constexpr slip slips[] = {
    {"bsgrubss", "bsgrubs"},                          // a letter typed twice
    {"sangss", "sangs"},     {"b+sgrubs", "bsgrubs"}, // a "+" too many
    {"chos'", "chos"},                                // an a-chung too many
    {"bsrgubs", "bsgrubs"},                           // two neighbours swapped
    {"thmas", "thams"},      {"g.yng", "g.yang"},     // a vowel left out
    {"gyng", "gyang"},       {"tshogz", "tshogs"},    // one letter typed for another
    {"rgyql", "rgyal"},
};

// The edit distance with swaps of neighbours (optimal string alignment).
std::size_t edits_between(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j)
    d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

TEST(SyllableSuggestions, TheSpellingMeantComesFirst) {
  syllable_suggester suggester;
  for (const slip& s : slips) {
    SCOPED_TRACE(s.typed);
    ASSERT_FALSE(suggester.legal(s.typed));
    const suggestions found = suggester.suggest(s.typed);
    ASSERT_GT(found.count, 0u);
    EXPECT_EQ(found.items[0].view(), s.meant);
  }
}

TEST(SyllableSuggestions, EverySuggestionIsLegalOneEditAwayAndAnotherTibetan) {
  syllable_suggester suggester;
  for (const slip& s : slips) {
    SCOPED_TRACE(s.typed);
    const suggestions found = suggester.suggest(s.typed);
    EXPECT_LE(found.count, most_suggestions);
    std::vector<std::string> codes;
    for (const suggestion& one : found) {
      EXPECT_TRUE(suggester.legal(one.view())) << one.view();
      EXPECT_EQ(edits_between(s.typed, one.view()), 1u) << one.view();
      std::array<char, 3 * longest_suggested> code;
      std::size_t size = 0;
      ASSERT_TRUE(syllable_suggester::letter_code(one.view(), code.data(), size));
      codes.emplace_back(code.data(), size);
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
  }
}

TEST(SyllableSuggestions, NoneWhereNothingIsNearOrNothingIsWrong) {
  syllable_suggester suggester;
  EXPECT_EQ(suggester.suggest("qqqq").count, 0u);    // no legal syllable one edit away
  EXPECT_EQ(suggester.suggest("bsgrubs").count, 0u); // legal itself
  EXPECT_EQ(suggester.suggest("").count, 0u);
  // Too long to look at: a legal syllable is one edit away, but not looked for.
  EXPECT_EQ(suggester.suggest(std::string(longest_suggested, 'g') + "s").count, 0u);
}

TEST(SyllableSuggestions, TheSameOrderEveryTime) {
  syllable_suggester first, second;
  const suggestions a = first.suggest("bsgrbs"), b = second.suggest("bsgrbs");
  ASSERT_EQ(a.count, b.count);
  for (std::size_t k = 0; k < a.count; ++k)
    EXPECT_EQ(a.items[k].view(), b.items[k].view());
  EXPECT_EQ(first.suggest("bsgrbs").items[0].view(), a.items[0].view());
}

} // namespace
} // namespace sylvert::library
