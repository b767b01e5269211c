// SPDX-License-Identifier: Apache-2.0
#include "converter/letter_code.hpp"

#include <gtest/gtest.h>

namespace sylvert::converter {
namespace {

// Checks the lookups from a letter code to its alphabet position and to its full and subjoined
// characters. The first test tries all 256 byte values against alphabet, full_letters and
// subjoined_letters, which share one index; a byte outside the alphabet must give -1 and 0. The
// second compares with literal characters, so it can show a wrong table entry that the first would
// accept.
TEST(LetterCode, EveryByteHasAPositionOnlyIfItIsInTheAlphabet) {
  for (int byte = 0; byte < 256; ++byte) {
    // Bytes from 128 up become negative where char is signed, and the lookups must take those too.
    const char code = static_cast<char>(byte);
    const auto at = alphabet.find(code);
    if (at == std::string_view::npos) {
      EXPECT_EQ(letter_position(code), -1) << byte;
      EXPECT_EQ(full_form(code), 0) << byte;
      EXPECT_EQ(subjoined_form(code), 0) << byte;
    } else {
      EXPECT_EQ(letter_position(code), static_cast<int>(at)) << byte;
      EXPECT_EQ(full_form(code), full_letters[at]) << byte;
      EXPECT_EQ(subjoined_form(code), subjoined_letters[at]) << byte;
    }
  }
}

TEST(LetterCode, FormsThatTheSpellingRulesDependOn) {
  EXPECT_EQ(full_form('k'), u'\u0F40');
  EXPECT_EQ(full_form('K'), u'\u0F41'); // case is significant
  EXPECT_EQ(full_form('y'), u'\u0F61');
  EXPECT_EQ(subjoined_form('y'), u'\u0FBB');
  EXPECT_EQ(full_form('w'), u'\u0F5D');
  EXPECT_EQ(subjoined_form('w'), u'\u0FBA');
  EXPECT_EQ(full_form('r'), u'\u0F62');
  EXPECT_EQ(subjoined_form('r'), u'\u0FBC');
  EXPECT_EQ(full_form('a'), u'\u0F68');
  EXPECT_EQ(subjoined_form('a'), u'\u0FB8');
  EXPECT_EQ(full_form('N'), u'\u0F49'); // nya, after the gap that follows ja
  for (const char sign : {'M', 'H'})
    EXPECT_EQ(full_form(sign), subjoined_form(sign));
  EXPECT_EQ(letter_position('k'), 0);
  EXPECT_EQ(letter_position('\''), 31);
  EXPECT_EQ(letter_position('H'), 42);
  for (const char none : {'v', '.', '+'})
    EXPECT_EQ(letter_position(none), -1);
}

} // namespace
} // namespace sylvert::converter
