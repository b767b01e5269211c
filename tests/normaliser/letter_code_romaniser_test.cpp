// SPDX-License-Identifier: Apache-2.0
// Spelling letter code in romanised text that the normaliser reads back as the same
// letter code.
#include "normaliser/letter_code_romaniser.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sylvert::normaliser {
namespace {

std::string romanised(std::string_view letter_code) {
  std::string out(longest_spelling * letter_code.size(), '\0');
  out.resize(romanise(letter_code, out.data()));
  return out;
}

struct spelling_case {
  std::string_view letter_code;
  std::string_view romanised;
};

void PrintTo(const spelling_case& c, std::ostream* os) { *os << '"' << c.romanised << '"'; }

class Spelling : public ::testing::TestWithParam<spelling_case> {};

TEST_P(Spelling, TakesTheRuleOfTheCodeAndReadsBack) {
  EXPECT_EQ(romanised(GetParam().letter_code), GetParam().romanised);
  EXPECT_TRUE(reads_back_as(GetParam().romanised, GetParam().letter_code));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Spelling,
    ::testing::Values(spelling_case{"saRs/rgyas,", "sangs rgyas/"}, spelling_case{"Cos", "chos"},
                      spelling_case{"Fa", "kSha"}, spelling_case{"xa", "dza"},
                      spelling_case{"Qig", "tshig"}, spelling_case{"Wa", "Tha"},
                      // Codes that the rules make only together.
                      spelling_case{"nya", "n.ya"}, spelling_case{"Na", "nya"},
                      spelling_case{"g.yag", "g.yag"}, spelling_case{"k+ya", "k+Ya"},
                      spelling_case{"k+ra", "k+Ra"},
                      // The vocalic vowels, the vowel pairs, anusvara and visarga.
                      spelling_case{"k\x1B", "kr-i"}, spelling_case{"kE", "kai"},
                      spelling_case{"hUM", "hUM"}, spelling_case{"kaH", "kaH"}));

TEST(Spelling, SaysWhereTheNormaliserWouldReadOtherwise) {
  // Two segments a and i are read back as the vowel pair ai; a stacked wa has no
  // spelling of its own, and a capital is reported.
  EXPECT_FALSE(reads_back_as(romanised("kai"), "kai"));
  EXPECT_FALSE(reads_back_as(romanised("k+wa"), "k+wa"));
  EXPECT_FALSE(reads_back_as("Ka", "ka"));
  EXPECT_FALSE(reads_back_as("ka", "kag"));
}

} // namespace
} // namespace sylvert::normaliser
