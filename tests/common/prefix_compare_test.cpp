// SPDX-License-Identifier: Apache-2.0
#include "common/prefix_compare.hpp"

#include <gtest/gtest.h>

namespace sylvert::common {
namespace {

// Checked during compilation, so begins_with must stay usable in constant expressions.
static_assert(begins_with("stdin:", "stdin:"));
static_assert(begins_with("stdin:file.txt", "stdin:"));
static_assert(!begins_with("STDIN:", "stdin:"));
// A text that ends before the pattern does, even by one character, is no match.
static_assert(!begins_with("stdin", "stdin:"));
static_assert(!begins_with("", "stdin:"));

TEST(PrefixCompare, IgnoresWhatFollowsThePattern) {
  EXPECT_TRUE(begins_with("stdout:anything", "stdout:"));
  // Case counts: one capital is enough to fail.
  EXPECT_FALSE(begins_with("Stdout:", "stdout:"));
}

} // namespace
} // namespace sylvert::common
