// SPDX-License-Identifier: Apache-2.0
// A text converted in parts on several threads gives the bytes and reports of one
// conversion, every field of every report, whatever the thread count and however the
// source hands the text over: parts cut after line feeds, a line longer than a part, one
// longer than the longest part that is read whole (streamed, with the normaliser on a
// thread of its own too), one line with no line feed, a text too short for a second part, a
// byte-order mark at the start, a 0x1A that ends the text, and on the way back UTF-8 and
// UTF-16 of either order.
#include "tests/library/library_support.hpp"
#include "tests/support/generated_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace sylvert::testing {
namespace {

// Every field of a report, for comparing.
std::string all_of(const diagnostic_record& d) {
  return place(d) + " @" + std::to_string(d.offset) + " " + d.message;
}

std::string all_of(const result& r) {
  std::string all = "bytes " + std::to_string(r.text.size()) + "\n";
  for (const diagnostic_record& d : r.diagnostics)
    all += all_of(d) + "\n";
  return all;
}

// The text given in reads of at most step bytes (an odd step cuts UTF-16 units).
result in_parts(parallel_kind kind, const std::string& text, const options& settings,
                unsigned threads, std::size_t step) {
  result made;
  std::size_t at = 0;
  const text_source source = [&](char* buffer, std::size_t capacity) {
    const std::size_t got = std::min({capacity, step, text.size() - at});
    std::memcpy(buffer, text.data() + at, got);
    at += got;
    return got;
  };
  const part_sink output = [&](std::string& bytes, std::size_t from) {
    made.text.append(bytes, from);
  };
  const diagnostic_sink diagnostics = [&](const diagnostic& d) {
    made.diagnostics.push_back(
        {d.kind, d.line, d.column, d.length, std::string(d.message), d.offset});
  };
  convert_in_parts(kind, source, output, diagnostics, settings, threads);
  return made;
}

result at_once(parallel_kind kind, const std::string& text, const options& settings) {
  switch (kind) {
  case parallel_kind::converter:
    return convert(text, settings);
  case parallel_kind::pipeline:
    return to_unicode(text, settings);
  case parallel_kind::reverse:
    break;
  }
  return to_romanised(text, settings);
}

// Romanised text with lines of every length up to a few hundred bytes, and reports.
std::string romanised_lines(std::uint32_t seed, std::size_t size) {
  std::string text = random_romanised(seed, size);
  for (std::size_t at = 37; at < text.size(); at += 1 + (at * 2654435761u) % 400)
    text[at] = '\n';
  return text;
}

struct parts_case {
  const char* name;
  parallel_kind kind;
  std::string text;
  options settings;
};

void PrintTo(const parts_case& c, std::ostream* os) { *os << c.name; }

std::vector<parts_case> cases() {
  const std::string romanised = romanised_lines(3, 600 << 10) + "kadz Kha {x}\n";
  // A line of 300 KiB (read whole into a larger part) and one of 1.5 MiB (streamed).
  const std::string long_lines = "bkra shis\n" + random_romanised(5, 300 << 10) + "\nbde legs\n" +
                                 random_romanised(6, 1536 << 10) + "\nkadz\n";
  const std::string letter_code = normalise(romanised).text;
  options utf8;
  utf8.format = output_format::utf8_lf;
  options left_out = utf8;
  left_out.reports = report_mode::none;
  options crlf;
  crlf.format = output_format::utf8_crlf;
  // A long line streamed with the normaliser on a thread of its own.
  options two_threads = utf8;
  two_threads.threads = 2;
  // One line of 2 MiB with no line feed at all: one part, never cut, reports in it.
  const std::string one_line = random_romanised(7, 2 << 20) + " kadz Kha";
  const std::string tibetan = to_unicode(romanised, utf8).text + "\xE0\xBC\x84 \xFF x\n";
  const std::string utf16le = to_unicode(romanised).text;
  std::string utf16be = utf16le;
  for (std::size_t i = 0; i + 1 < utf16be.size(); i += 2)
    std::swap(utf16be[i], utf16be[i + 1]);
  return {
      {"pipeline_utf16", parallel_kind::pipeline, romanised, {}},
      {"pipeline_utf8_left_out", parallel_kind::pipeline, romanised, left_out},
      {"pipeline_byte_order_mark", parallel_kind::pipeline, "\xEF\xBB\xBF" + romanised, utf8},
      {"pipeline_ended_by_0x1A", parallel_kind::pipeline, romanised + "\x1A" + "kadz\n", utf8},
      {"pipeline_long_lines", parallel_kind::pipeline, long_lines, crlf},
      {"pipeline_empty", parallel_kind::pipeline, "", {}},
      {"pipeline_tiny", parallel_kind::pipeline, "bkra shis kadz/", utf8},
      {"pipeline_one_line", parallel_kind::pipeline, one_line, utf8},
      {"pipeline_one_line_two_threads", parallel_kind::pipeline, one_line, two_threads},
      {"pipeline_long_lines_two_threads", parallel_kind::pipeline, long_lines, two_threads},
      {"converter_letter_code", parallel_kind::converter, letter_code, utf8},
      {"reverse_utf8", parallel_kind::reverse, tibetan, utf8},
      {"reverse_utf16le", parallel_kind::reverse, utf16le, crlf},
      {"reverse_utf16be", parallel_kind::reverse, utf16be, utf8},
      {"reverse_long_line", parallel_kind::reverse, to_unicode(long_lines, utf8).text, utf8},
      {"reverse_utf16_long_line", parallel_kind::reverse, to_unicode(long_lines).text, utf8},
  };
}

class PartsConversion : public ::testing::TestWithParam<parts_case> {};

TEST_P(PartsConversion, GivesTheBytesAndReportsOfOneConversion) {
  const parts_case& c = GetParam();
  const result one = at_once(c.kind, c.text, c.settings);
  for (const unsigned threads : {1u, 2u, 3u, 8u}) {
    for (const std::size_t step : {std::size_t{1} << 30, std::size_t{65537}}) {
      const result parts = in_parts(c.kind, c.text, c.settings, threads, step);
      // Compared whole, the difference shown short: a diff of megabytes would not be.
      ASSERT_TRUE(parts.text == one.text) << threads << " threads, reads of " << step << ": "
                                          << first_difference(one.text, parts.text);
      const std::string reports = all_of(parts), expected = all_of(one);
      ASSERT_TRUE(reports == expected) << threads << " threads, reads of " << step << ": "
                                       << first_difference(expected, reports);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, PartsConversion, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines of characters of several bytes, and the place of each report in them: the column
// and the length in characters (code points), the offset in bytes, both ways. They stand
// after some 400 KB of clean lines, so that on several threads they are in a later part
// and their lines and offsets are counted in the whole text.
struct character_case {
  const char* name;
  parallel_kind kind;
  std::string text;
  std::vector<std::string> places; // "kind line:column+length @offset", in the lines alone
};

std::vector<character_case> character_cases() {
  return {
      {"after a letter of two bytes",
       parallel_kind::pipeline,
       "\u00E9 kax\n",
       {"bad_suffix 1:3+3 @3"}},
      {"after a Tibetan letter", parallel_kind::pipeline, "\u0F40 kax\n", {"bad_suffix 1:3+3 @4"}},
      {"after a character beyond U+FFFF",
       parallel_kind::pipeline,
       "\U0001F600kax\n",
       {"bad_suffix 1:2+3 @4"}},
      {"between quotes and dashes",
       parallel_kind::pipeline,
       "ka\u2019 kax\u2014\n",
       {"bad_suffix 1:5+3 @6"}},
      {"a capital on a second line",
       parallel_kind::pipeline,
       "ka\n\u00E9\u0F40 Kax\n",
       {"upper_case 2:4+1 @9", "bad_suffix 2:4+3 @9"}},
      {"bytes that are no UTF-8",
       parallel_kind::pipeline,
       "\u0F40\xFF\xFE kax\n",
       {"invalid_encoding 1:2+2 @3", "bad_suffix 1:5+3 @6"}},
      {"a mark after a syllable",
       parallel_kind::reverse,
       "\u0F40\u0F0B\u0F04\n",
       {"no_romanised_form 1:3+1 @6"}},
      {"a mark on a second line",
       parallel_kind::reverse,
       "\u0F40\n\u0F41\u0F04\n",
       {"no_romanised_form 2:2+1 @7"}},
      {"bytes that are no UTF-8 back",
       parallel_kind::reverse,
       "\u0F40\xFF\n",
       {"invalid_encoding 1:2+1 @3"}},
  };
}

TEST(PartsConversion, CountColumnsInCharactersAndOffsetsInBytes) {
  std::string filler;
  while (filler.size() < 400'000)
    filler += "bkra shis bde legs/\n";
  const std::uint64_t filler_lines = filler.size() / 20;
  const options utf8{output_format::utf8_lf};
  const std::string tibetan_filler = to_unicode(filler, utf8).text;
  for (const character_case& c : character_cases()) {
    const bool back = c.kind == parallel_kind::reverse;
    const std::string& before = back ? tibetan_filler : filler;
    std::vector<std::string> alone, after;
    for (const diagnostic_record& d : at_once(c.kind, c.text, utf8).diagnostics)
      alone.push_back(place(d) + " @" + std::to_string(d.offset));
    EXPECT_EQ(alone, c.places) << c.name;
    for (const diagnostic_record& d : at_once(c.kind, c.text, utf8).diagnostics)
      after.push_back(std::string(kind_name(d.kind)) + " " + std::to_string(d.line + filler_lines) +
                      ":" + std::to_string(d.column) + "+" + std::to_string(d.length) + " @" +
                      std::to_string(d.offset + before.size()));
    const std::string whole = before + c.text;
    const result one = at_once(c.kind, whole, utf8);
    std::vector<std::string> placed;
    for (const diagnostic_record& d : one.diagnostics)
      placed.push_back(place(d) + " @" + std::to_string(d.offset));
    EXPECT_EQ(placed, after) << c.name;
    for (const unsigned threads : {2u, 4u})
      EXPECT_EQ(all_of(in_parts(c.kind, whole, utf8, threads, 65536)), all_of(one))
          << c.name << " on " << threads << " threads";
  }
}

// The earlier spelling of continues, text_starts off, is honoured in parts too.
TEST(PartsConversion, HonourTheEarlierSpellingOfContinues) {
  const std::string text = "\xEF\xBB\xBF" + romanised_lines(3, 300'000);
  const continuing_options both;
  const options& later = both.by_name;
  const options& earlier = both.by_earlier_name;
  const std::string expected = all_of(to_unicode(text, later));
  ASSERT_NE(expected, all_of(to_unicode(text, {output_format::utf8_lf})));
  for (const unsigned threads : {1u, 4u})
    EXPECT_EQ(all_of(in_parts(parallel_kind::pipeline, text, earlier, threads, 65536)), expected);
}

// A sink that throws stops the threads and reaches the caller.
TEST(PartsConversionFailure, ASinkThatThrowsReachesTheCaller) {
  const std::string text = romanised_lines(9, 1 << 20);
  std::size_t at = 0;
  const text_source source = [&](char* buffer, std::size_t capacity) {
    const std::size_t got = std::min(capacity, text.size() - at);
    std::memcpy(buffer, text.data() + at, got);
    at += got;
    return got;
  };
  int parts = 0;
  const part_sink output = [&](std::string&, std::size_t) {
    if (++parts == 2)
      throw std::runtime_error("stop");
  };
  EXPECT_THROW(convert_in_parts(parallel_kind::pipeline, source, output, {}, {}, 4),
               std::runtime_error);
  EXPECT_EQ(parts, 2);
}

} // namespace
} // namespace sylvert::testing
