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

TEST(ClusterTable, AcceptsNoGroupOutsideTheTable) {
  // The view with a NUL needs its explicit length of 2: built from the literal alone it would end
  // at the NUL and be "k", which is a row.
  const std::string_view groups[] = {"",
                                     "kk",
                                     "gg",
                                     "v",
                                     "a",
                                     "kR",
                                     "kkkkk",
                                     "bsgry",
                                     "Ky ",
                                     "g.",
                                     ".y",
                                     "gy.",
                                     std::string_view("k\0", 2),
                                     "K\xFF"};
  for (const std::string_view group : groups) {
    EXPECT_EQ(find_cluster(group), no_cluster) << '"' << group << '"';
  }
  EXPECT_NE(find_cluster("Kr"), no_cluster); // case matters: Kr is a row, kR is not
}

} // namespace
} // namespace sylvert::converter
