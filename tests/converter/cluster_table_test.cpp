// SPDX-License-Identifier: Apache-2.0
#include "converter/cluster_table.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sylvert::converter {
namespace {

// Checks that find_cluster turns a group of consonant codes into its row in the cluster table, and
// that groups without a row give no_cluster. The row is an index shared by cluster_spellings and
// cluster_slot_forms: the first test checks the lookup against the spellings, and SlotForms checks
// which slot each letter falls in. slots() joins a row's five slots into one string, with a space
// for an empty slot, and answers no_cluster with "(no row)" before it could be used as an index.
std::string slots(std::size_t row) {
  if (row == no_cluster)
    return "(no row)";
  const slot_form& form = cluster_slot_forms[row];
  // The braces list five characters, so the string has length five even when slots are empty: "ry"
  // gives "  ry ", root r and subscript y.
  return {form.prefix, form.superscript, form.root, form.subscript, form.second_subscript};
}

TEST(ClusterTable, FindsEveryRowByItsSpelling) {
  for (std::size_t row = 0; row < cluster_spellings.size(); ++row) {
    // Two rows with the same spelling would fail here, since a lookup can return only one of their
    // indices.
    ASSERT_EQ(find_cluster(cluster_spellings[row]), row) << cluster_spellings[row];
  }
}

struct slot_case {
  std::string_view spelling;
  std::string_view slots; // prefix, superscript, root, subscript, second subscript
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// slot_case.
void PrintTo(const slot_case& c, std::ostream* os) { *os << '"' << c.spelling << '"'; }

class SlotForms : public ::testing::TestWithParam<slot_case> {};

TEST_P(SlotForms, FollowTheSlotRule) {
  EXPECT_EQ(slots(find_cluster(GetParam().spelling)), GetParam().slots);
}

// The worked rows: the leftmost possible root settles r, l and s (root or superscript)
// and y, r, l and w (root or subscript).
INSTANTIATE_TEST_SUITE_P(WorkedRows, SlotForms,
                         ::testing::Values(slot_case{"k", "  k  "}, slot_case{"ry", "  ry "},
                                           slot_case{"ryy", " ryy "}, slot_case{"rky", " rky "},
                                           slot_case{"rgy", " rgy "}, slot_case{"rgr", " rgr "},
                                           slot_case{"rgw", " rgw "}, slot_case{"lh", " lh  "},
                                           slot_case{"dgy", "d gy "}, slot_case{"gs", "g s  "},
                                           slot_case{"bsk", "bsk  "}, slot_case{"bskr", "bskr "},
                                           slot_case{"bsr", "b sr "}, slot_case{"bsl", "b sl "},
                                           slot_case{"brl", "b rl "}, slot_case{"grw", "  grw"},
                                           slot_case{"trw", "  trw"}, slot_case{"drw", "  drw"},
                                           slot_case{"Vrw", "  Vrw"}, slot_case{"nyw", "  nyw"},
                                           slot_case{"Pyw", "  Pyw"}, slot_case{"'", "  '  "},
                                           slot_case{"g.y", "g.y  "}, slot_case{"gy", "  gy "},
                                           slot_case{"ww", "  ww "}, slot_case{"brky", "brky "},
                                           slot_case{"rhr", " rhr "}));

// The rows of Tibetan spelling as the grammars state them, apart from the table: each
// letter alone; the subscripts y, r, l and w with the roots that take them; the
// superscripts r, l and s with theirs; and the five prefixes with the roots and stacks
// each may stand before. Every such group must be a row with these slots, so a changed
// or lost row among them is caught without the reference data. (The table has more rows:
// those of Sanskrit, and a few of use.)
struct spelling_rule {
  char prefix;
  char superscript;
  std::string_view roots;
  char subscript; // ' ' for none
};

constexpr spelling_rule spelling_rules[] = {
    {' ', ' ', "kKgRcCjNtTdnpPbmqQxwZz'yrlfsh", ' '},
    {' ', ' ', "kKgpPbm", 'y'},
    {' ', ' ', "kKgtTdpPbmsh", 'r'},
    {' ', ' ', "kgbzrs", 'l'},
    {' ', ' ', "kKgNdqQZzrlfsh", 'w'},
    {' ', 'r', "kgRjNtdnbmqx", ' '},
    {' ', 'r', "kgm", 'y'},
    {' ', 'l', "kgRcjtdpbh", ' '},
    {' ', 's', "kgRNtdnpbmq", ' '},
    {' ', 's', "kgpbm", 'y'},
    {' ', 's', "kgpbm", 'r'},
    {'g', ' ', "cNtdnqZzfs", ' '},
    {'d', ' ', "kgRpbm", ' '},
    {'d', ' ', "kgpbm", 'y'},
    {'d', ' ', "kgpb", 'r'},
    {'b', ' ', "kgctdqZzfs", ' '},
    {'b', ' ', "kg", 'y'},
    {'b', ' ', "kgs", 'r'},
    {'b', ' ', "kzrs", 'l'},
    {'b', 'r', "kgRjNtdnqx", ' '},
    {'b', 'r', "kg", 'y'},
    {'b', 'l', "td", ' '},
    {'b', 's', "kgRNtdnq", ' '},
    {'b', 's', "kg", 'y'},
    {'b', 's', "kg", 'r'},
    {'m', ' ', "KgRCjNTdnQx", ' '},
    {'m', ' ', "Kg", 'y'},
    {'m', ' ', "Kg", 'r'},
    {'\'', ' ', "KgCjTdPbQx", ' '},
    {'\'', ' ', "KgPb", 'y'},
    {'\'', ' ', "KgdPb", 'r'},
};

TEST(ClusterTable, HoldsTheRowsOfTheSpellingRules) {
  for (const spelling_rule& rule : spelling_rules)
    for (const char root : rule.roots) {
      const std::string expected{rule.prefix, rule.superscript, root, rule.subscript, ' '};
      std::string spelling;
      for (const char letter : expected)
        if (letter != ' ')
          spelling += letter;
      EXPECT_EQ(slots(find_cluster(spelling)), expected) << spelling;
    }
  // g.y: the prefix g before the root y, kept apart from gy (g with the subscript y).
  EXPECT_EQ(slots(find_cluster("g.y")), "g.y  ");
}

TEST(ClusterTable, AcceptsNoGroupOutsideTheTable) {
  const std::string_view groups[] = {
      "",      "kk",  "gg",  "v",  "a",  "kR",  "kkkkk",
      "bsgry", "Ky ",
      "kS", // k+Sha is the letter kssa, F
      "gk",    "dc",  "mk",  "bm", "'m", "lm",  "lky",
      "sgl",   "dkw", "rrk", "g.", ".y", "gy.", std::string_view("k\0", 2),
      "K\xFF"};
  for (const std::string_view group : groups) {
    EXPECT_EQ(find_cluster(group), no_cluster) << '"' << group << '"';
  }
  EXPECT_NE(find_cluster("Kr"), no_cluster); // case matters: Kr is a row, kR is not
}

} // namespace
} // namespace sylvert::converter
