// SPDX-License-Identifier: Apache-2.0
// Reading Tibetan back as letter code: the spelling offered first for a syllable, the
// forms the characters are brought into first, and the plain spelling of a syllable that
// no spelling of the rules writes.
#include "converter/tibetan_reader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sylvert::converter {
namespace {

std::string first_spelling(std::u16string_view units) {
  std::string taken = "(none)";
  read_syllable(
      units,
      [](void* user, std::string_view letter_code) {
        *static_cast<std::string*>(user) = letter_code;
        return true;
      },
      &taken);
  return taken;
}

struct reading_case {
  std::u16string_view units;
  std::string_view letter_code;
};

void PrintTo(const reading_case& c, std::ostream* os) { *os << '"' << c.letter_code << '"'; }

class Reading : public ::testing::TestWithParam<reading_case> {};

TEST_P(Reading, OffersTheUsualSpellingFirst) {
  EXPECT_EQ(first_spelling(GetParam().units), GetParam().letter_code);
}

INSTANTIATE_TEST_SUITE_P(
    Syllables, Reading,
    ::testing::Values(
        // The prefix ga before the root ya, and the root ga with the subscript ya.
        reading_case{u"\u0F42\u0F61\u0F42", "g.yag"}, reading_case{u"\u0F42\u0FB1\u0F42", "gyag"},
        // bsgrubs: prefix b, superscript s, root g subjoined, subscript r, u, b, s.
        reading_case{u"\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66", "bsgrubs"},
        // A stack that no cluster holds is written with "+".
        reading_case{u"\u0F56\u0F74\u0F51\u0FA2", "bud+Da"},
        // One letter after the vowel before two, two before none.
        reading_case{u"\u0F51\u0F42", "dag"}, reading_case{u"\u0F42\u0F53\u0F66", "gnas"},
        reading_case{u"\u0F51\u0F42\u0F60", "dga'"},
        // Vowel signs: vocalic r, long i; the letter A under a vowel and subjoined.
        reading_case{u"\u0F40\u0FB2\u0F80", "k\x1B"}, reading_case{u"\u0F40\u0F71\u0F72", "kI"},
        reading_case{u"\u0F68\u0F72", "i"}, reading_case{u"\u0F40\u0FB8", "k+a"},
        // Two vowels: the second segment takes a-chung.
        reading_case{u"\u0F40\u0F60\u0F72", "ka'i"},
        // No spelling of the rules writes a vowel sign on its own.
        reading_case{u"\u0F72", "(none)"}));

TEST(Reading, PassesOverSpellingsThatAreRefused) {
  // The first spelling offered for U+0F51 U+0F42 is dag; refused, the next is dga.
  std::string taken;
  read_syllable(
      u"\u0F51\u0F42",
      [](void* user, std::string_view letter_code) {
        *static_cast<std::string*>(user) = letter_code;
        return letter_code != "dag";
      },
      &taken);
  EXPECT_EQ(taken, "dga");
}

std::u16string normalised(std::u16string_view units) {
  std::u16string out(2 * units.size(), u'\0');
  out.resize(normalise_syllable(units, out.data()));
  return out;
}

// The converter writes both U+0F43 (gh) and U+0F42 U+0FB7 (g+h): each stays as it is.
TEST(Normalising, KeepsTheLettersOfTheLetterTablesAsTheyStand) {
  EXPECT_EQ(normalised(u"\u0F42\u0FB7"), u"\u0F42\u0FB7");
  EXPECT_EQ(normalised(u"\u0F43"), u"\u0F43");
  EXPECT_EQ(normalised(u"\u0F90\u0FB5"), u"\u0F90\u0FB5");
  EXPECT_EQ(normalised(u"\u0F40\u0F73"), u"\u0F40\u0F71\u0F72");
  EXPECT_EQ(normalised(u"\u0F40\u0F72\u0F71"), u"\u0F40\u0F71\u0F72"); // canonical order
  EXPECT_EQ(normalised(u"\u0F40\u0F76"), u"\u0F40\u0FB2\u0F80");
  // The deprecated U+0F77 and U+0F79, as the sequences Unicode advises instead.
  EXPECT_EQ(normalised(u"\u0F68\u0F77"), u"\u0F68\u0FB2\u0F71\u0F80");
  EXPECT_EQ(normalised(u"\u0F68\u0F79"), u"\u0F68\u0FB3\u0F71\u0F80");
}

std::u16string composed(std::u16string_view units) {
  std::u16string out(units.size(), u'\0');
  out.resize(compose_letters(units, out.data()));
  return out;
}

TEST(Composing, MakesTheLettersThatUnicodeDecomposes) {
  EXPECT_EQ(composed(u"\u0F42\u0FB7"), u"\u0F43");
  EXPECT_EQ(composed(u"\u0F62\u0F92\u0FB7\u0F72"), u"\u0F62\u0F93\u0F72");
  EXPECT_EQ(composed(u"\u0F40\u0FB5"), u"\u0F69");
  EXPECT_EQ(composed(u"\u0F90\u0FB5"), u"\u0FB9");
  // A subjoined ha under a letter that has no such pair stays subjoined.
  EXPECT_EQ(composed(u"\u0F40\u0FB7"), u"\u0F40\u0FB7");
}

TEST(Normalising, KnowsTheCharactersOfASyllable) {
  for (const char32_t c : {U'\u0F40', U'\u0F69', U'\u0F90', U'\u0FB1', U'\u0F72', U'\u0F7E',
                           U'\u0F43', U'\u0F73', U'\u0F80', U'\u0F77', U'\u0F79'})
    EXPECT_TRUE(is_syllable_character(c)) << std::hex << static_cast<unsigned>(c);
  for (const char32_t c : {U'\u0F04', U'\u0F0B', U'\u0F0D', U'\u0F20', U'\u0F6A', U'\u0F82',
                           U'\u0F48', U'k', U' ', U'\U0001F600'})
    EXPECT_FALSE(is_syllable_character(c)) << std::hex << static_cast<unsigned>(c);
}

std::string plainly(std::u16string_view units) {
  std::string out(3 * units.size() + 1, '\0');
  out.resize(spell_plainly(units, out.data()));
  return out;
}

TEST(PlainSpelling, WritesEachLetterOnTheBaselineAsASegment) {
  EXPECT_EQ(plainly(u"\u0F56\u0F66\u0FAD"), "baswa");
  EXPECT_EQ(plainly(u"\u0F62\u0F90\u0F72"), "r+ki");
  EXPECT_EQ(plainly(u"\u0F40\u0FB3\u0F71\u0F80\u0F68\u0FB3\u0F71\u0F80"), "k\x19\x19");
  EXPECT_EQ(plainly(u"\u0F68\u0F90"), "+ka");
  EXPECT_EQ(plainly(u"\u0F40\u0F7E"), "kaM");
}

} // namespace
} // namespace sylvert::converter
