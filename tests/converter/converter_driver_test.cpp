// SPDX-License-Identifier: Apache-2.0
#include "converter/converter_driver.hpp"

#include "tests/converter/step_runner.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/generated_text.hpp"
#include "tests/support/line_loop.hpp"
#include "tests/support/reference_converter.hpp"
#include "tests/support/reference_normaliser.hpp"
#include "tests/support/text_mode.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace sylvert::converter {
namespace {

using testing::converted;
using testing::hex;

// Runs convert_lines over bytes, delivered at most read_limit bytes per read.
std::string convert(const std::string& bytes, std::size_t read_limit = SIZE_MAX) {
  return testing::run_line_loop(convert_lines, bytes, read_limit).out;
}

// The obviously correct path: the whole text in one piece, scanned from its start.
std::string convert_whole(const std::string& bytes) {
  return converted(testing::scan_by_steps(testing::text_mode(bytes)).units);
}

TEST(ConvertLines, WritesTheLineSangsRgyasByteForByte) {
  const std::string expected("\xFF\xFE\x66\x0F\x44\x0F\x66\x0F\x0B\x0F\x62\x0F\x92\x0F\xB1\x0F"
                             "\x66\x0F\x0D\x0F\x0D\x00\x0A\x00",
                             24);
  EXPECT_EQ(hex(convert("saRs/rgyas,\n")), hex(expected));
}

TEST(ConvertLines, FramesTheOutput) {
  EXPECT_EQ(hex(convert("")), hex("\xFF\xFE"));
  EXPECT_EQ(hex(convert("\n")), hex(converted(u"\r\n")));
  EXPECT_EQ(hex(convert("\r\n\r\n")), hex(converted(u"\r\n\r\n")));
  EXPECT_EQ(hex(convert("ka")), hex(converted(u"\u0F40")));
  EXPECT_EQ(hex(convert("ka\r\nga\x1Aka\n")), hex(converted(u"\u0F40\u0F0B\r\n\u0F42")));
}

// Lines of letter code built from pieces that exercise every rule of the scanner.
std::string sample_text(std::size_t pieces, unsigned seed) {
  static const char* const words[] = {"saRs",  "rgyas", "bsgrubs", "k+Sa", "kax",   "{",  "}",
                                      "(ka)",  "12ka",  "/",       ",",    " ",     "\n", "\r\n",
                                      "g.yag", "kaRsd", "a",       "\n\n", "ka/\n", "+"};
  std::mt19937 random(seed);
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i)
    text += words[random() % std::size(words)];
  return text;
}

TEST(ConvertLines, GivesTheSameBytesWhateverTheSizeOfTheReads) {
  const std::string text = sample_text(3000, 1);
  const std::string whole = convert_whole(text);
  for (const std::size_t limit : {2, 3, 5, 64, 4095, 65536})
    EXPECT_EQ(convert(text, limit), whole) << "reads of " << limit;
}

TEST(ConvertLines, ConvertsLongLinesAsIfReadInOnePiece) {
  // One line of 100,000 codes: syllables, a too-long syllable and marks fall across every
  // boundary of the reads and of the output buffer.
  std::string line;
  while (line.size() < 100'000)
    line += "bsgrubs/" + std::string(line.size() % 7 == 0 ? 300 : 3, 'a') + ",";
  line.resize(100'000);
  line.back() = 'a';
  const std::string text = line + "\n" + line + "/\n";
  const std::string whole = convert_whole(text);
  EXPECT_EQ(convert(text), whole);
  EXPECT_EQ(convert(text, 4094), whole);
  EXPECT_EQ(convert(text, 1000), whole);
  // the tsheg before the line end survives the length of the line
  EXPECT_EQ(whole.substr(whole.size() - 6), testing::utf16le(u"\u0F0B\r\n"));
}

// The driver writes a recurring syllable and its tsheg from what it wrote the first time;
// a syllable that was reported is not kept so, and each occurrence reports itself again.
TEST(ConvertLines, ReportsAnIllegalSyllableAtEveryOccurrence) {
  std::string text;
  for (int i = 0; i < 50; ++i)
    text += "kax/saRs/\n";
  const std::string output = convert(text);
  EXPECT_EQ(output, convert_whole(text));
  const std::string report =
      testing::utf16le(testing::ascii_units("\nkadz - Illegal tibetan syllable - bad suffix\n"));
  std::size_t reports = 0;
  for (std::size_t at = output.find(report); at != std::string::npos;
       at = output.find(report, at + 1))
    ++reports;
  EXPECT_EQ(reports, 50u);
}

// Converts text with a state of the given sizes, fed in one piece.
std::string convert_with(const std::string& text, const limits& sizes) {
  std::string out;
  converter_settings settings;
  settings.sizes = sizes;
  const common::byte_sink sink{[](void* user, const char* data, std::size_t size) {
                                 static_cast<std::string*>(user)->append(data, size);
                               },
                               &out};
  const auto state = std::make_unique<converter_state>(settings, sink, common::report_sink{});
  state->feed(text.data(), text.size());
  state->finish();
  return out;
}

// A cache of one or a few pairs forgets runs and uses both places of a pair all the time;
// tiny blocks and the smallest output buffer put block ends and early writes everywhere.
TEST(ConverterState, GivesTheSameBytesWithTinyBlocksOutputAndCache) {
  const std::string text = sample_text(3000, 2);
  const std::string whole = convert_whole(text);
  for (const unsigned cache_bits : {1u, 2u, 5u})
    for (const std::size_t block_bytes : {std::size_t{1}, std::size_t{7}, std::size_t{300}})
      EXPECT_EQ(convert_with(text, {block_bytes, largest_piece, cache_bits}), whole)
          << "cache of 2^" << cache_bits << " places, blocks of " << block_bytes;
}

// The plain reference converter shares neither the analyser nor its tables: a wrong letter
// or sign anywhere in the fast paths shows here. The texts are the letter code of
// generated romanised text of every kind, and letter code of the scanner's pieces.
TEST(ConverterState, ConvertsAsThePlainReferenceConverterDoes) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    const std::string text =
        testing::normalise_reference(testing::random_romanised(seed, 30'000)).letter_code +
        sample_text(1000, seed);
    const std::string expected =
        converted(testing::reference::convert(testing::text_mode(text)).units);
    EXPECT_TRUE(convert(text) == expected) << "seed " << seed;
    EXPECT_TRUE(convert_with(text, {7, largest_piece, 1}) == expected) << "seed " << seed;
  }
}

// The runs are found from a word of syllable-end marks for each 64 bytes: runs of every
// length from one byte to past the longest that is remembered, starting at every offset
// in a word, so that runs end in the next word and words hold no end at all.
TEST(ConverterState, FindsRunsOfEveryLengthAcrossTheWordsOfMarks) {
  std::string text;
  for (std::size_t shift = 0; shift < 64; ++shift) {
    text.append(shift, 'a');
    for (std::size_t length = 1; length <= 70; length += length < 12 ? 1 : 29)
      text.append(std::string(length - 1, 'k') + (length % 3 == 0 ? " " : "/"));
    text.append("\n");
  }
  const std::string expected = converted(testing::reference::convert(text).units);
  EXPECT_TRUE(convert(text) == expected);
  EXPECT_TRUE(convert_with(text, {300, largest_piece, 1}) == expected);
}

// Read as UTF-8, as the pipeline reads it: characters of two to four bytes and bytes that
// are no UTF-8, beside syllables, inside them, in runs short enough to be remembered and
// after long syllables, cut by blocks of every small size, so that a block ends inside
// each sequence and each run of bad bytes; in UTF-16 and in UTF-8.
TEST(ConverterState, CopiesCharactersOfTextReadAsUtf8WhateverTheBlocks) {
  static const char* const words[] = {"ka",
                                      "saRs",
                                      "/",
                                      " ",
                                      "\n",
                                      "\xC3\xA9",
                                      "\xE2\x80\x94",
                                      "\xE4\xB8\xAD",
                                      "\xF0\x9F\x98\x80",
                                      "\xE0\xBD\x80",
                                      "\x80",
                                      "\xE2\x80",
                                      "\xC0\xAF",
                                      "\xED\xA0\x80",
                                      "\xF4\x90\x80\x80",
                                      "\xFF",
                                      "kax",
                                      "(",
                                      ")",
                                      "{"};
  std::mt19937 random(4);
  std::string text;
  for (int i = 0; i < 4000; ++i)
    text += words[random() % std::size(words)];
  text += std::string(200, 'k') + "\xE2\x80\x94" + std::string(200, 'k') + "\xF0\x9F";
  const testing::reference::converted_text expected = testing::reference::convert(text, true);
  for (const output_format format : {output_format::utf16le, output_format::utf8_lf})
    for (const std::size_t block_bytes : {1, 2, 3, 5, 7, 300, 65536}) {
      std::string out;
      std::size_t invalid = 0;
      converter_settings settings;
      settings.format = format;
      settings.utf8_text = true;
      settings.sizes = {block_bytes, largest_piece, block_bytes < 100 ? 1u : 16u};
      const common::byte_sink sink{[](void* user, const char* data, std::size_t size) {
                                     static_cast<std::string*>(user)->append(data, size);
                                   },
                                   &out};
      const common::report_sink reports{[](void* user, const common::located_report& report) {
                                          if (report.kind == report_kind::invalid_encoding)
                                            ++*static_cast<std::size_t*>(user);
                                        },
                                        &invalid};
      const auto state = std::make_unique<converter_state>(settings, sink, reports);
      state->feed(text.data(), text.size());
      state->finish();
      const std::string utf16 = converted(expected.units);
      EXPECT_TRUE(out == (format == output_format::utf16le ? utf16 : testing::utf8_lf_of(utf16)))
          << "blocks of " << block_bytes;
      EXPECT_EQ(invalid, expected.invalid_utf8) << "blocks of " << block_bytes;
    }
}

TEST(ConvertLines, CarriesASyllableLongerThanABlock) {
  const std::string text = std::string(200'000, 'k') + "a\n" + std::string(70'000, 'a') + ")\n";
  EXPECT_EQ(convert(text), convert_whole(text));
}

} // namespace
} // namespace sylvert::converter
