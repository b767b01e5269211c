// SPDX-License-Identifier: Apache-2.0
#include "normaliser/normaliser_driver.hpp"

#include "tests/support/error_capture.hpp"
#include "tests/support/line_loop.hpp"
#include "tests/support/reference_normaliser.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace sylvert::normaliser {
namespace {

using testing::escaped;
using namespace std::string_literals;

// What one run over a text leaves: the bytes written, the lines sent to the error stream and
// whether a read failed.
struct normalised {
  std::string letter_code;
  std::string reports;
  bool read_failed = false;
};

// Runs normalise_lines over bytes, delivered at most read_limit bytes per read.
normalised normalise(const std::string& bytes, std::size_t read_limit = SIZE_MAX) {
  normalised result;
  const testing::loop_result loop = testing::run_line_loop(
      [&](common::text_input& input, common::byte_output& output) {
        // The capture opens before the call and is read straight after it, inside the callback, so
        // only what normalise_lines itself sends to the error stream lands in reports.
        testing::error_capture errors;
        normalise_lines(input, output);
        result.reports = errors.text();
      },
      bytes, read_limit);
  EXPECT_FALSE(loop.write_failed);
  result.letter_code = loop.out;
  result.read_failed = loop.read_failed;
  return result;
}

// Compares as booleans, so a mismatch in a text of many thousand bytes prints the read size rather
// than both texts.
void expect_as_reference(const std::string& bytes, std::size_t read_limit) {
  const testing::reference_text expected = testing::normalise_reference(bytes);
  const normalised result = normalise(bytes, read_limit);
  EXPECT_TRUE(result.letter_code == expected.letter_code) << "reads of " << read_limit;
  EXPECT_TRUE(result.reports == expected.reports) << "reads of " << read_limit;
}

TEST(NormaliseLines, WritesTheLineSangsRgyas) {
  // "ng" becomes R, the space a slash and the slash a comma; the other letters stand for
  // themselves.
  EXPECT_EQ(normalise("sangs rgyas/\n").letter_code, "saRs/rgyas,\n");
}

TEST(NormaliseLines, FramesLines) {
  EXPECT_EQ(normalise("").letter_code, "");
  EXPECT_EQ(normalise("\n").letter_code, "\n");
  EXPECT_EQ(normalise("bkra shis").letter_code, "bkra/fis") << "a last line without a line end";
  EXPECT_EQ(normalise("ka\nkha\n\nga").letter_code, "ka\nKa\n\nga");
}

TEST(NormaliseLines, ReadsCrLfAsALineEnd) {
  EXPECT_EQ(escaped(normalise("sangs rgyas/\r\nbka' 'gyur/\r\n").letter_code),
            escaped("saRs/rgyas,\nbka'/'gyur,\n"));
  // Only the CR directly before the LF belongs to the line end: of "\r\r\n" the first CR stays, as
  // does the lone one after "ka".
  EXPECT_EQ(escaped(normalise("ka\rkha\r\r\n").letter_code), escaped("ka\rKa\r\n"));
  // With reads of 4 the first ends in "kha\r", so the CR has to wait for the next read to show its
  // LF. The "ts" and "h" on separate lines must stay q and h and not join into Q.
  for (const std::size_t limit : {2, 3, 4, 5})
    EXPECT_EQ(escaped(normalise("kha\r\nkha\r\nts\r\nh\r\n", limit).letter_code),
              escaped("Ka\nKa\nq\nh\n"))
        << "reads of " << limit;
}

TEST(NormaliseLines, EndsTheInputAtSub) {
  // The text after the mark is dropped with its line end, and a spelling does not reach across it:
  // k and h stay apart.
  EXPECT_EQ(normalise("kha\x1Akha\n").letter_code, "Ka");
  EXPECT_EQ(normalise("k\x1Ah").letter_code, "k");
}

// A NUL is a byte like any other: copied, and the rest of its line converted.
TEST(NormaliseLines, CopiesANulAndGoesOn) {
  EXPECT_EQ(escaped(normalise("ka\0kha sh\n"s + "ga\n").letter_code),
            escaped("ka\0Ka/f\n"s + "ga\n"));
  // A NUL between k and h keeps them from joining into K.
  EXPECT_EQ(escaped(normalise("k\0h\0\0\n"s).letter_code), escaped("k\0h\0\0\n"s));
  for (const std::size_t limit : {2, 3, 5})
    EXPECT_EQ(escaped(normalise("\0tsh\0\n"s, limit).letter_code), escaped("\0Q\0\n"s))
        << "reads of " << limit;
}

TEST(NormaliseLines, ReportsCapitalsInTheirOrder) {
  // The reports follow the input across lines, and each lowered capital still takes part in a
  // spelling: "Kh" is reported, then read as "kh" and written K.
  const normalised result = normalise("Bod\nKha Rgyas\n");
  EXPECT_EQ(result.letter_code, "bod\nKa/rgyas\n");
  EXPECT_EQ(result.reports, testing::upper_case_report('B') + testing::upper_case_report('K') +
                                testing::upper_case_report('R'));
}

// One line of 100,000 bytes with a spelling across every boundary of 4096-byte reads, cut
// after each of its bytes in turn: each converts as it does in a short line.
TEST(NormaliseLines, ConvertsSpellingsAcrossEveryReadBoundary) {
  struct spelling {
    std::string_view romanised, letter_code;
    std::size_t cut; // bytes before the boundary
    char report;
  };
  const spelling spellings[] = {
      {"kh", "K", 1, 0},     {"tsh", "Q", 1, 0},    {"tsh", "Q", 2, 0},    {"k+Sh", "F", 1, 0},
      {"k+Sh", "F", 2, 0},   {"k+Sh", "F", 3, 0},   {"n.y", "ny", 1, 0},   {"n.y", "ny", 2, 0},
      {"r-i", "\x1B", 1, 0}, {"r-i", "\x1B", 2, 0}, {"dzh", "J", 1, 0},    {"dzh", "J", 2, 0},
      {"g.y", "g.y", 1, 0},  {"g.y", "g.y", 2, 0},  {"Kh", "K", 1, 'K'},   {"||", ",,", 1, 0},
      {"+Y", "+y", 1, 0},    {"Th", "W", 1, 0},     {"r-I", "\x11", 2, 0}, {"l-i", "\x18", 1, 0},
      {"\"n", "R", 1, 0},    {"ai", "E", 1, 0},     {"sh", "f", 1, 0},     {"kSh", "F", 2, 0}};
  std::string line, expected, reports;
  std::size_t boundary = 4096;
  for (const spelling& s : spellings) {
    // Pads so that exactly s.cut bytes of the spelling lie before the boundary. For "kh" with cut
    // 1, 4095 letters go first, so k is byte 4095 and h is byte 4096, the first of the next read.
    const std::size_t filler = boundary - s.cut - line.size();
    line += std::string(filler, 'a') + std::string(s.romanised);
    expected += std::string(filler, 'a') + std::string(s.letter_code);
    if (s.report != 0)
      reports += testing::upper_case_report(s.report);
    boundary += 4096;
  }
  // The 24 spellings leave boundary at 102,400, past the end of the line. One entry fewer fails
  // here; one more makes the line longer than 100,000 bytes, and the unsigned subtraction for tail
  // wraps.
  ASSERT_GT(boundary, 100'000u) << "a boundary without a spelling";
  const std::size_t tail = 100'000 - line.size();
  line += std::string(tail, 'e');
  expected += std::string(tail, 'e');

  // The second copy starts at byte 100,001, so reads of 4096 cut it at other places than the
  // first, and it ends without a line end.
  const std::string text = line + "\n" + line;
  const std::string letter_code = expected + "\n" + expected;
  // Reads of 4095 move each boundary one byte further back than the last, away from the places
  // laid out above.
  for (const std::size_t limit : {std::size_t{4096}, std::size_t{4095}, SIZE_MAX}) {
    const normalised result = normalise(text, limit);
    EXPECT_TRUE(result.letter_code == letter_code) << "reads of " << limit;
    EXPECT_EQ(result.reports, reports + reports) << "reads of " << limit;
  }
  expect_as_reference(text, 4096);
}

// Text from pieces that exercise every rule, the fallback and the text-mode reading.
std::string sample_text(std::size_t pieces, unsigned seed) {
  // The last entry is an empty C string that stands for a NUL byte, which std::string(word) would
  // lose. The generator's sequence is fixed by the standard, so a seed gives the same text
  // everywhere.
  static const char* const words[] = {
      "sangs", "rgyas", "bka'", "kSh", "k+Sh", "kSa",  "n.y", "ny", "g.y", "+Y",  "+y",
      "r-i",   "r-a",   "l-I",  "||",  "//",   "/",    "|",   "Kh", "SH",  "Tsh", "tsh",
      "dzh",   "dz",    "\"n",  "\"s", ":",    "ai",   "au",  " ",  "-",   ".",   "+",
      "\n",    "\r\n",  "\r",   "\t",  "\x80", "\xFF", "07",  "E",  "O",   "\0"};
  std::mt19937 random(seed);
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) {
    const char* word = words[random() % std::size(words)];
    text += *word == '\0' ? "\0"s : std::string(word);
  }
  return text;
}

TEST(NormaliseLines, GivesTheSameWhateverTheSizeOfTheReads) {
  const std::string text = sample_text(40'000, 7);
  // The smallest limits split even the four-byte "k+Sh" between reads, some of them more than
  // once.
  for (const std::size_t limit : {2, 3, 4, 5, 7, 64, 4095, 4096, 65536})
    expect_as_reference(text, limit);
  expect_as_reference(text, SIZE_MAX);
}

TEST(NormaliseLines, StopsAtAReadErrorWithWhatWasRead) {
  // On Linux a directory opens for reading but its first read fails, which gives a real stream
  // error before any byte arrives.
  std::FILE* directory = std::fopen(".", "r");
  ASSERT_NE(directory, nullptr);
  std::FILE* out = std::tmpfile();
  common::text_input input;
  input.stream = directory;
  common::byte_output output;
  output.stream = out;
  normalise_lines(input, output);
  EXPECT_TRUE(input.failed);
  // Nothing was read, so nothing may reach the output, not even a line end.
  EXPECT_EQ(std::ftell(out), 0);
  std::fclose(directory);
  std::fclose(out);
}

} // namespace
} // namespace sylvert::normaliser
