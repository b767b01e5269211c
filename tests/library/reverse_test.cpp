// SPDX-License-Identifier: Apache-2.0
// The way back: for a romanised text that the pipeline converts without a report, the
// romanised text made back from its Tibetan converts to the same Tibetan again, byte for
// byte, and without a report. Checked on every cluster of the table with every vowel,
// suffix and postsuffix, on stacks of any two and any three letters, on the vowel
// sequences, on both forms of each aspirate, and (after NFD) on the reference data.
#include "converter/cluster_table.hpp"
#include "converter/letter_code.hpp"
#include "normaliser/letter_code_romaniser.hpp"
#include "tests/library/library_support.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/test_names.hpp"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace sylvert::testing {
namespace {

const options utf8 = {output_format::utf8_lf};

std::string nfd(std::string_view text) {
  utf8proc_uint8_t* mapped =
      utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(std::string(text).c_str()));
  std::string result(reinterpret_cast<char*>(mapped));
  std::free(mapped);
  return result;
}

std::string letter_code_to_romanised(std::string_view letter_code) {
  std::string out(normaliser::longest_spelling * letter_code.size(), '\0');
  out.resize(normaliser::romanise(letter_code, out.data()));
  return out;
}

// The lines of texts that convert without a report, each ending in a line feed, and the
// Tibetan that the pipeline makes of them, line by line.
struct clean_lines {
  std::vector<std::string> romanised;
  std::vector<std::string> tibetan;
};

clean_lines convert_clean(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  // Reports left out of the text, so that its lines stay the lines of the input.
  const result forward = to_unicode(text, {output_format::utf8_lf, report_mode::none});
  std::vector<bool> reported(lines.size() + 2);
  for (const diagnostic_record& d : forward.diagnostics)
    reported[std::min<std::size_t>(d.line, lines.size() + 1)] = true;
  clean_lines clean;
  std::istringstream tibetan(forward.text);
  std::string line;
  for (std::size_t i = 0; i < lines.size() && std::getline(tibetan, line); ++i)
    if (!reported[i + 1]) {
      clean.romanised.push_back(lines[i]);
      clean.tibetan.push_back(line + "\n");
    }
  return clean;
}

// The round trip on each clean line: reverse without a report, then forward to the same
// bytes.
void expect_round_trip(const std::vector<std::string>& lines) {
  const clean_lines clean = convert_clean(lines);
  ASSERT_FALSE(clean.tibetan.empty());
  std::string tibetan;
  for (const std::string& line : clean.tibetan)
    tibetan += line;
  const result back = to_romanised(tibetan, utf8);
  EXPECT_TRUE(back.diagnostics.empty()) << back.diagnostics.front().message;
  const result again = to_unicode(back.text, utf8);
  EXPECT_TRUE(again.diagnostics.empty()) << again.diagnostics.front().message;
  if (again.text == tibetan)
    return;
  // Find the lines that differ.
  std::istringstream romanised_back(back.text), tibetan_again(again.text);
  std::size_t failures = 0;
  for (std::size_t i = 0; i < clean.tibetan.size(); ++i) {
    std::string r, t;
    std::getline(romanised_back, r);
    std::getline(tibetan_again, t);
    t += "\n";
    if (t == clean.tibetan[i])
      continue;
    if (++failures <= 20)
      ADD_FAILURE() << clean.romanised[i] << " -> " << r << ": " << hex(t)
                    << " != " << hex(clean.tibetan[i]);
  }
  EXPECT_EQ(failures, 0u);
}

TEST(Reverse, EveryClusterWithEveryVowelSuffixAndPostsuffixComesBackExactly) {
  const std::string_view vowels("aAiIuUeEoO\x1B\x11\x18\x19", 14);
  const std::string_view suffixes = "gRdnbm'rlsMH";
  std::vector<std::string> lines;
  for (const std::string_view row : converter::cluster_spellings)
    for (const char vowel : vowels) {
      const std::string syllable = std::string(row) + vowel;
      lines.push_back(letter_code_to_romanised(syllable));
      for (const char suffix : suffixes) {
        lines.push_back(letter_code_to_romanised(syllable + suffix));
        for (const char postsuffix : {'d', 's'})
          lines.push_back(letter_code_to_romanised(syllable + suffix + postsuffix));
      }
    }
  expect_round_trip(lines);
}

TEST(Reverse, StacksOfAnyTwoLettersComeBack) {
  std::vector<std::string> lines;
  for (const char upper : converter::alphabet.substr(0, 41))
    for (const char lower : converter::alphabet.substr(0, 41))
      for (const std::string_view tail : {"a", "i", "AM", "aH"})
        lines.push_back(
            letter_code_to_romanised(std::string{upper, '+', lower} + std::string(tail)));
  expect_round_trip(lines);
}

// A letter under two others: k+g+ha is ka, ga and ha stacked, k+gha ka and gha.
TEST(Reverse, StacksOfAnyThreeLettersComeBack) {
  std::vector<std::string> lines;
  const std::string_view letters = converter::alphabet.substr(0, 41);
  for (const char upper : letters)
    for (const char middle : letters)
      for (const char lower : letters)
        lines.push_back(letter_code_to_romanised(std::string{upper, '+', middle, '+', lower, 'a'}));
  expect_round_trip(lines);
}

// Two and three vowels in a syllable: each after the first stands on the letter A (kAo
// is U+0F40 U+0F71 U+0F68 U+0F7C), on a-chung, or subjoined under a stack.
TEST(Reverse, VowelSequencesComeBack) {
  const std::string_view vowels("aAiIuUeEoO\x1B\x11\x18\x19", 14);
  std::vector<std::string> lines;
  for (const char first : vowels)
    for (const char second : vowels) {
      const std::string pair{first, second};
      for (const std::string& syllable :
           {"k" + pair, pair, "k+" + pair, "k" + pair + "M", std::string{'k', first, '\'', second},
            "bsgr" + pair + "H", "k" + pair + "o"})
        lines.push_back(letter_code_to_romanised(syllable));
    }
  expect_round_trip(lines);
}

// The aspirates are written precomposed from their own spelling (gh, U+0F43) and as a
// letter with a subjoined ha from a stack (g+h, U+0F42 U+0FB7): each comes back as the
// spelling that wrote it. (kssa has one: k+Sh is kSh.)
TEST(Reverse, EachFormOfAnAspirateComesBackAsItsOwnSpelling) {
  for (const std::string_view romanised :
       {"gha", "g+ha", "dha", "d+ha", "bha", "b+ha", "Dha", "D+ha", "dzha", "dz+ha", "kSha", "rgha",
        "rg+ha", "k+gha", "k+g+ha", "gha+ha", "bud+dha", "bud+d+ha"}) {
    const std::string line = std::string(romanised) + "\n";
    const result forward = to_unicode(line, utf8);
    ASSERT_TRUE(forward.diagnostics.empty()) << romanised;
    const result back = to_romanised(forward.text, utf8);
    EXPECT_EQ(back.text, line);
    EXPECT_TRUE(back.diagnostics.empty()) << romanised;
    EXPECT_EQ(hex(to_unicode(back.text, utf8).text), hex(forward.text)) << romanised;
  }
}

// Letters that no romanised text writes: subscripts that no cluster holds (ra and ya
// under one ka), a fixed-form wa, which only a stack after a capital W would write, a
// subscript ya under the letter A, two vowel signs on one letter. Any spelling would come
// back as other letters, so the syllable is copied as it stands and reported.
TEST(Reverse, SyllablesThatNoRomanisedTextWritesAreCopiedAndReported) {
  struct unwritten {
    std::string_view tibetan;
    std::string_view code_points;
  };
  for (const unwritten& u :
       std::initializer_list<unwritten>{{"\u0F40\u0FB2\u0FB1", "U+0F40 U+0FB2 U+0FB1"},
                                        {"\u0F58\u0FB2\u0FB1", "U+0F58 U+0FB2 U+0FB1"},
                                        {"\u0F56\u0F42\u0FB2\u0FB1", "U+0F56 U+0F42 U+0FB2 U+0FB1"},
                                        {"\u0F42\u0F62\u0FB1\u0FAD", "U+0F42 U+0F62 U+0FB1 U+0FAD"},
                                        {"\u0F40\u0FB1\u0FAD", "U+0F40 U+0FB1 U+0FAD"},
                                        {"\u0F66\u0F90\u0FB2\u0FAD", "U+0F66 U+0F90 U+0FB2 U+0FAD"},
                                        {"\u0F66\u0FBA", "U+0F66 U+0FBA"},
                                        {"\u0F68\u0FB1\u0F7C", "U+0F68 U+0FB1 U+0F7C"},
                                        {"\u0F66\u0F71\u0F7C", "U+0F66 U+0F71 U+0F7C"},
                                        {"\u0F62\u0FA1\u0F7C\u0F7A", "U+0F62 U+0FA1 U+0F7C U+0F7A"},
                                        {"\u0F90\u0FB5", "U+0F90 U+0FB5"}}) {
    const result back =
        to_romanised("\u0F40\u0F0B" + std::string(u.tibetan) + "\u0F0B\u0F42\n", utf8);
    EXPECT_EQ(back.text, "ka " + std::string(u.tibetan) + " ga\n");
    ASSERT_EQ(back.diagnostics.size(), 1u) << u.code_points;
    const diagnostic_record& d = back.diagnostics[0];
    EXPECT_EQ(d.message, "no romanised form for the syllable " + std::string(u.code_points));
    EXPECT_EQ(d.kind, diagnostic_kind::no_romanised_form);
    EXPECT_EQ(d.line, 1u);
    EXPECT_EQ(d.column, 3u);
    EXPECT_EQ(d.length, u.tibetan.size() / 3);
    EXPECT_EQ(d.offset, 6u);
  }
  // Met again, reported again, and the same in UTF-16.
  const std::string twice = "\u0F66\u0F71\u0F7C\u0F0B\u0F66\u0F71\u0F7C\n";
  EXPECT_EQ(to_romanised(twice, utf8).diagnostics.size(), 2u);
  const result utf16 =
      to_romanised(std::string("\xFF\xFE\x40\x0F\x0B\x0F\x66\x0F\xBA\x0F", 10), utf8);
  EXPECT_EQ(utf16.text, "ka \u0F66\u0FBA");
  ASSERT_EQ(utf16.diagnostics.size(), 1u);
  EXPECT_EQ(place(utf16.diagnostics[0]), "no_romanised_form 1:3+2");
  EXPECT_EQ(utf16.diagnostics[0].offset, 6u);
}

// Marks typed in another order than the converter writes them, which layout engines show
// alike: spelled in the converter's order, and reported where the syllable stands, each
// time it is met.
TEST(Reverse, MarksOutOfOrderAreSpelledInOrderAndReported) {
  struct case_ {
    std::string_view tibetan, romanised, message;
  };
  for (const case_& c : std::initializer_list<case_>{
           {"\u0F40\u0F7A\u0FB1", "kye", "vowel sign before subjoined letter"},
           {"\u0F40\u0F74\u0FB2", "kru", "vowel sign before subjoined letter"},
           {"\u0F56\u0F66\u0F92\u0F74\u0FB2\u0F56\u0F66", "bsgrubs",
            "vowel sign before subjoined letter"},
           {"\u0F40\u0F7E\u0F72", "kiM", "anusvara or visarga before vowel sign"},
           {"\u0F67\u0F7F\u0F71\u0FB1", "hyAH", "anusvara or visarga before vowel sign"}}) {
    const std::string twice = std::string(c.tibetan) + "\u0F0B" + std::string(c.tibetan) + "\n";
    const result back = to_romanised("\u0F40\u0F0B" + twice, utf8);
    EXPECT_EQ(back.text, "ka " + std::string(c.romanised) + " " + std::string(c.romanised) + "\n");
    ASSERT_EQ(back.diagnostics.size(), 2u) << c.romanised;
    const std::size_t length = c.tibetan.size() / 3;
    EXPECT_EQ(back.diagnostics[0].message, c.message);
    EXPECT_EQ(place(back.diagnostics[0]), "mark_order 1:3+" + std::to_string(length));
    EXPECT_EQ(back.diagnostics[0].offset, 6u);
    EXPECT_EQ(place(back.diagnostics[1]),
              "mark_order 1:" + std::to_string(4 + length) + "+" + std::to_string(length));
  }
  // In the converter's order nothing is reported.
  EXPECT_TRUE(
      to_romanised("\u0F40\u0FB1\u0F7A\u0F0B\u0F40\u0F72\u0F7E\n", utf8).diagnostics.empty());
}

// Tsheg, shad, brackets, digits, line ends: the marks come back with the syllables. The
// tsheg after a shad at a line end (U+0F40 U+0F0D U+0F0B LF) is the text's own, not the
// one the converter adds, and comes back.
TEST(Reverse, MarksAndLineEndsComeBack) {
  expect_round_trip({"sangs rgyas/", "bka' 'gyur//", "(ka) 12ga", "", "/ka/", "ka ", "ka  kha",
                     "om mani padme hUM/", "dharma/ bud+dha", "ka/ ", "ka// ", "/ "});
  for (const std::string_view line_end : {"\n", "\r\n"})
    EXPECT_EQ(
        to_romanised("\xE0\xBD\x80\xE0\xBC\x8D\xE0\xBC\x8B" + std::string(line_end), utf8).text,
        "ka/ \n");
}

// Syllables longer than the search takes are spelled letter by letter, which the
// converter writes back as the same characters; the letters as they stand are spelled
// before the letters they compose, so a subjoined dha written d+ha (U+0FA1 U+0FB7) at the
// end of a long syllable does not come back as dha (U+0FA2).
TEST(Reverse, LongSyllablesComeBack) {
  std::string stack = "k", segments, vowels = "k";
  for (int i = 0; i < 40; ++i) {
    stack += "+k";
    segments += "bsgru";
    vowels += "l-I";
  }
  expect_round_trip({stack + "a", segments + "M", vowels, "bsgrubsa" + segments + "ka+ya"});
  std::string before_d_ha;
  for (int i = 0; i < 11; ++i) // 49 units with the a-chen and d+ha after them
    before_d_ha += "l-I";
  expect_round_trip({before_d_ha + "u+d+ha", before_d_ha + "u+dha"});
  // Spelled letter by letter, bg+ha and its 120 a-chen would be baghaaa..., one code too
  // many for the converter and a different letter: the search takes long syllables too.
  expect_round_trip({"bg+h" + std::string(120, 'a'), "bsgrubs" + std::string(100, 'a') + "H"});
}

// A digit right after a syllable would be read as its letter (ka1 is a bad suffix): the
// syllable before it is copied as Tibetan script, which the way forward copies too, and
// reported; a digit before a syllable is spelled as it stands.
TEST(Reverse, ASyllableRightBeforeADigitIsCopied) {
  const std::string tibetan = "\u0F42"
                              "4\u0F66\u0F74\u0F58\u0F0B\u0F56"
                              "1\n";
  const result back = to_romanised(tibetan, utf8);
  EXPECT_EQ(back.text, "\u0F42"
                       "4sum \u0F56"
                       "1\n");
  ASSERT_EQ(back.diagnostics.size(), 2u);
  EXPECT_EQ(back.diagnostics[0].message,
            "no romanised form for the syllable U+0F42 before a digit");
  EXPECT_EQ(place(back.diagnostics[1]), "no_romanised_form 1:7+1");
  EXPECT_EQ(to_unicode(back.text, utf8).text, "\u0F42"
                                              "4\u0F66\u0F74\u0F58\u0F0B\u0F56"
                                              "1\u0F0B\n");
}

TEST(Reverse, UnspelledCharactersAreCopiedAndReportedOncePerRun) {
  const result back = to_romanised("\xE0\xBC\x84\xE0\xBC\x84\xE0\xBD\x80 xy\n", utf8);
  EXPECT_EQ(back.text, "\xE0\xBC\x84\xE0\xBC\x84ka xy\n");
  ASSERT_EQ(back.diagnostics.size(), 2u);
  EXPECT_EQ(back.diagnostics[0].message, "no romanised form for U+0F04");
  EXPECT_EQ(place(back.diagnostics[0]), "no_romanised_form 1:1+2");
  EXPECT_EQ(back.diagnostics[0].offset, 0u);
  EXPECT_EQ(back.diagnostics[1].message, "no romanised form for U+0020");
  EXPECT_EQ(place(back.diagnostics[1]), "no_romanised_form 1:4+3");
  EXPECT_EQ(back.diagnostics[1].offset, 9u);
}

TEST(Reverse, InvalidUtf8IsSkippedAndReportedWithItsOffset) {
  const result back = to_romanised("\xE0\xBD\x80\xFF\xFE\xE0\xBD\x80\xE0\xBD\n", utf8);
  EXPECT_EQ(back.text, "kaka\n");
  ASSERT_EQ(back.diagnostics.size(), 2u);
  EXPECT_EQ(back.diagnostics[0].message, "invalid UTF-8");
  EXPECT_EQ(back.diagnostics[0].offset, 3u);
  EXPECT_EQ(back.diagnostics[0].length, 2u);
  EXPECT_EQ(back.diagnostics[1].offset, 8u);
  EXPECT_EQ(back.diagnostics[1].length, 2u);
}

TEST(Reverse, ReadsUtf16InEitherByteOrder) {
  const std::string little("\xFF\xFE\x43\x0F\x0B\x0F\x0D\x00\x0A\x00", 10);
  const std::string big("\xFE\xFF\x0F\x42\x0F\xB7\x0F\x0B\x00\x0D\x00\x0A", 12);
  EXPECT_EQ(to_romanised(little, utf8).text, "gha\n");
  EXPECT_EQ(to_romanised(big, utf8).text, "g+ha\n");
  // U+0F73 is U+0F71 U+0F72, long i.
  EXPECT_EQ(to_romanised("\xE0\xBD\x80\xE0\xBD\xB3", utf8).text, "kI");
}

// UTF-16 beyond the Basic Multilingual Plane and its faults: a surrogate pair is one
// character (U+1F600 from D83D DE00, not U+F600), a lone surrogate or an odd last byte
// is skipped as invalid; the same whether the bytes come whole or one by one.
struct utf16_case {
  const char* name;
  std::string bytes;
  std::string text;
  std::vector<std::string> reports; // place, message and byte offset
};

void PrintTo(const utf16_case& c, std::ostream* os) { *os << c.name; }

std::string big_endian(std::u16string_view units) {
  std::string bytes = "\xFE\xFF";
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit >> 8));
    bytes.push_back(static_cast<char>(unit & 0xFF));
  }
  return bytes;
}

std::vector<std::string> reports_of(const result& r) {
  std::vector<std::string> all;
  for (const diagnostic_record& d : r.diagnostics)
    all.push_back(place(d) + " " + d.message + " @" + std::to_string(d.offset));
  return all;
}

class Utf16Input : public ::testing::TestWithParam<utf16_case> {};

TEST_P(Utf16Input, IsReadByCharacters) {
  const utf16_case& c = GetParam();
  const result whole = to_romanised(c.bytes, utf8);
  EXPECT_EQ(hex(whole.text), hex(c.text));
  EXPECT_EQ(reports_of(whole), c.reports);
  result bytewise;
  reverse_stage back([&](std::string_view bytes) { bytewise.text += bytes; },
                     [&](const diagnostic& d) {
                       bytewise.diagnostics.push_back(
                           {d.kind, d.line, d.column, d.length, std::string(d.message), d.offset});
                     },
                     utf8);
  for (const char byte : c.bytes)
    back.feed({&byte, 1});
  back.finish();
  EXPECT_EQ(hex(bytewise.text), hex(whole.text));
  EXPECT_EQ(reports_of(bytewise), reports_of(whole));
}

const std::string grinning = "\xF0\x9F\x98\x80"; // U+1F600 in UTF-8

INSTANTIATE_TEST_SUITE_P(
    Reverse, Utf16Input,
    ::testing::Values(utf16_case{"a surrogate pair",
                                 converted(u"\u0F40\U0001F600\n"),
                                 "ka" + grinning + "\n",
                                 {"no_romanised_form 1:2+1 no romanised form for U+1F600 @4"}},
                      utf16_case{"a surrogate pair, big-endian",
                                 big_endian(u"\u0F40\U0001F600\n"),
                                 "ka" + grinning + "\n",
                                 {"no_romanised_form 1:2+1 no romanised form for U+1F600 @4"}},
                      utf16_case{"the last character there is",
                                 converted(u"\U0010FFFF"),
                                 "\xF4\x8F\xBF\xBF",
                                 {"no_romanised_form 1:1+1 no romanised form for U+10FFFF @2"}},
                      utf16_case{"a lone high surrogate",
                                 converted(std::u16string{0xD83D, 0x0F40, '\n'}),
                                 "ka\n",
                                 {"invalid_encoding 1:1+2 invalid UTF-16 @2"}},
                      utf16_case{"a lone low surrogate",
                                 converted(std::u16string{0x0F40, 0xDE00, '\n'}),
                                 "ka\n",
                                 {"invalid_encoding 1:2+2 invalid UTF-16 @4"}},
                      utf16_case{"a high surrogate at the end",
                                 converted(std::u16string{0x0F40, 0xD83D}),
                                 "ka",
                                 {"invalid_encoding 1:2+2 invalid UTF-16 @4"}},
                      utf16_case{"two high surrogates, one paired",
                                 converted(std::u16string{0xD83D, 0xD83D, 0xDE00}),
                                 grinning,
                                 {"invalid_encoding 1:1+2 invalid UTF-16 @2",
                                  "no_romanised_form 1:1+1 no romanised form for U+1F600 @4"}},
                      utf16_case{"an odd last byte",
                                 converted(u"\u0F40") + "\n",
                                 "ka",
                                 {"invalid_encoding 1:2+1 invalid UTF-16 @4"}}),
    name_of_case());

// A byte-order mark alone is an empty text of its encoding, fed whole or a byte at a
// time: sylvert3 writes FF FE for an empty input. A byte more is a unit cut short.
TEST(Reverse, ReadsAByteOrderMarkAloneAsAnEmptyText) {
  const struct {
    std::string bytes;
    std::string text;
    std::size_t invalid;
  } cases[] = {
      {std::string("\xFF\xFE", 2), "", 0},     {std::string("\xFE\xFF", 2), "", 0},
      {std::string("\xEF\xBB\xBF", 3), "", 0}, {std::string("\xFF\xFE\x40", 3), "", 1},
      {std::string("\xFF", 1), "", 1},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, c.bytes.size()}) {
      std::string out;
      std::vector<std::string> messages;
      reverse_stage back([&](std::string_view bytes) { out += bytes; },
                         [&](const diagnostic& d) { messages.emplace_back(d.message); }, utf8);
      for (std::size_t at = 0; at < c.bytes.size(); at += chunk)
        back.feed(std::string_view(c.bytes).substr(at, chunk));
      back.finish();
      EXPECT_EQ(out, c.text) << ::testing::PrintToString(c.bytes);
      EXPECT_EQ(messages.size(), c.invalid) << ::testing::PrintToString(c.bytes);
    }
  }
}

TEST(Reverse, EwtsWritesTheSpaceAsUnderscoreAndTibetanDigitsAsDigits) {
  options ewts = utf8;
  ewts.ewts = true;
  const std::string tibetan = to_unicode("ka/_12\n", ewts).text;
  const result back = to_romanised(tibetan, ewts);
  EXPECT_EQ(back.text, "ka/_12\n");
  EXPECT_TRUE(back.diagnostics.empty());
  // Without, the space and the digits are one run without a romanised form.
  EXPECT_EQ(to_romanised(tibetan, utf8).diagnostics.size(), 1u);
}

TEST(Reverse, ChunksOfAnySizeGiveTheSameText) {
  const std::string tibetan = to_unicode("bsgrubs/ g.yag gyag k+Sha\nbud+dha\n", utf8).text;
  const std::string whole = to_romanised(tibetan, utf8).text;
  for (std::size_t chunk = 1; chunk < 8; ++chunk) {
    std::string out;
    reverse_stage back([&](std::string_view bytes) { out += bytes; }, {}, utf8);
    for (std::size_t at = 0; at < tibetan.size(); at += chunk)
      back.feed(std::string_view(tibetan).substr(at, chunk));
    back.finish();
    EXPECT_EQ(out, whole) << chunk;
  }
}

// The reference data: every row whose romanised side converts without a report comes
// back after NFD (other converters' Unicode is not always what the way forward writes),
// and byte for byte where it is.
TEST(Reverse, ReferenceDataComesBackAfterNfd) {
  const std::string folder = REFERENCE_DATA_DIR;
  std::size_t rows = 0, same = 0, exact = 0, exact_but_final_space = 0;
  // Rows whose Unicode is what the way forward writes, which come back byte for byte.
  std::size_t forward_written = 0, forward_written_same = 0;
  for (const char* name : {"pairs.tsv", "pairs_sanskrit.tsv", "ewtsjs_words.tsv",
                           "ewtsjs_words_sanskrit.tsv", "hunspell_roundtrip.tsv"}) {
    std::ifstream in(folder + "/" + name);
    if (!in)
      GTEST_SKIP() << "no reference data in " << folder;
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos)
        continue;
      const std::string romanised = line.substr(0, tab);
      std::string external = line.substr(tab + 1);
      const result forward = to_unicode(romanised + "\n", utf8);
      if (!forward.diagnostics.empty())
        continue;
      ++rows;
      const std::string back = to_romanised(external + "\n", utf8).text;
      std::string again = to_unicode(back, utf8).text;
      const std::string tsheg = "\xE0\xBC\x8B";
      again.pop_back(); // the line feed
      std::string ours = forward.text;
      ours.pop_back();
      for (std::string* text : {&again, &external, &ours})
        if (text->ends_with(tsheg))
          text->resize(text->size() - tsheg.size());
      if (ours == external) {
        ++forward_written;
        if (again == external)
          ++forward_written_same;
        else if (forward_written - forward_written_same <= 10)
          ADD_FAILURE() << name << ": " << romanised << " -> " << back << " (not exact)";
      }
      if (nfd(again) == nfd(external))
        ++same;
      else if (rows - same <= 10)
        ADD_FAILURE() << name << ": " << romanised << " -> " << back;
      if (back == romanised + "\n")
        ++exact;
      // A space at the end of a row writes the tsheg that the line end writes anyway.
      std::string trimmed = romanised;
      while (trimmed.ends_with(' '))
        trimmed.pop_back();
      if (back == trimmed + "\n")
        ++exact_but_final_space;
    }
  }
  std::cout << rows << " clean rows: " << same << " unchanged after the way back and forth, "
            << exact << " given back as exactly the row's romanised text, " << exact_but_final_space
            << " but for a final space; " << forward_written
            << " written as the way forward writes them, of which " << forward_written_same
            << " come back byte for byte\n";
  EXPECT_EQ(same, rows);
  EXPECT_EQ(forward_written_same, forward_written);
}

} // namespace
} // namespace sylvert::testing
