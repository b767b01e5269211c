// SPDX-License-Identifier: Apache-2.0
// The way back: for a romanised text that the pipeline converts without a report, the
// romanised text made back from its Tibetan converts to the same Tibetan again, byte for
// byte, and without a report. Checked on every cluster of the table with every vowel,
// suffix and postsuffix, on stacks of any two letters, and on the reference data.
#include "converter/cluster_table.hpp"
#include "converter/letter_code.hpp"
#include "normaliser/letter_code_romaniser.hpp"
#include "tests/library/library_support.hpp"
#include "tests/support/bytes.hpp"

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

// The pairs that Unicode decomposes a letter of the letter tables into (U+0F43 into
// U+0F42 U+0FB7): a text that holds one comes back with the letter itself.
bool holds_decomposed_letter(std::string_view text) {
  for (utf8proc_int32_t c = 0x0F40; c <= 0x0FBC; ++c) {
    utf8proc_int32_t parts[4];
    int boundclass = 0;
    if (utf8proc_decompose_char(c, parts, 4, UTF8PROC_DECOMPOSE, &boundclass) != 2)
      continue;
    std::string pair;
    for (const utf8proc_int32_t part : parts) {
      utf8proc_uint8_t bytes[4];
      pair.append(reinterpret_cast<char*>(bytes),
                  static_cast<std::size_t>(utf8proc_encode_char(part, bytes)));
      if (pair.size() >= 6)
        break;
    }
    if (text.find(pair) != std::string_view::npos)
      return true;
  }
  return false;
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
  const result forward = to_unicode(text, {output_format::utf8_lf, report_mode::left_out});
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
// bytes (after NFD only where the Tibetan holds a decomposed letter).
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
    if (t == clean.tibetan[i] ||
        (holds_decomposed_letter(clean.tibetan[i]) && nfd(t) == nfd(clean.tibetan[i])))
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

// Tsheg, shad, brackets, digits, line ends: the marks come back with the syllables.
TEST(Reverse, MarksAndLineEndsComeBack) {
  expect_round_trip({"sangs rgyas/", "bka' 'gyur//", "(ka) 12ga", "", "/ka/", "ka ", "ka  kha",
                     "om mani padme hUM/", "dharma/ bud+dha"});
}

// Syllables longer than the search takes are spelled letter by letter, which the
// converter writes back as the same characters.
TEST(Reverse, LongSyllablesComeBack) {
  std::string stack = "k", segments, vowels = "k";
  for (int i = 0; i < 40; ++i) {
    stack += "+k";
    segments += "bsgru";
    vowels += "l-I";
  }
  expect_round_trip({stack + "a", segments + "M", vowels, "bsgrubsa" + segments + "ka+ya"});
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

TEST(Reverse, ReadsUtf16InEitherByteOrderAndPrecomposedLettersAlike) {
  const std::string little("\xFF\xFE\x43\x0F\x0B\x0F\x0D\x00\x0A\x00", 10);
  const std::string big("\xFE\xFF\x0F\x42\x0F\xB7\x0F\x0B\x00\x0D\x00\x0A", 12);
  EXPECT_EQ(to_romanised(little, utf8).text, "gha\n");
  EXPECT_EQ(to_romanised(big, utf8).text, "gha\n");
  // U+0F73 is U+0F71 U+0F72, long i.
  EXPECT_EQ(to_romanised("\xE0\xBD\x80\xE0\xBD\xB3", utf8).text, "kI");
}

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

// The reference data: every row whose romanised side converts without a report.
TEST(Reverse, ReferenceDataComesBackAfterNfd) {
  const std::string folder = REFERENCE_DATA_DIR;
  std::size_t rows = 0, same = 0, exact = 0, exact_but_final_space = 0;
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
      if (!to_unicode(romanised + "\n", utf8).diagnostics.empty())
        continue;
      ++rows;
      const std::string back = to_romanised(external + "\n", utf8).text;
      std::string again = to_unicode(back, utf8).text;
      const std::string tsheg = "\xE0\xBC\x8B";
      again.pop_back(); // the line feed
      for (std::string* text : {&again, &external})
        if (text->ends_with(tsheg))
          text->resize(text->size() - tsheg.size());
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
            << " but for a final space\n";
  EXPECT_EQ(same, rows);
}

} // namespace
} // namespace sylvert::testing
