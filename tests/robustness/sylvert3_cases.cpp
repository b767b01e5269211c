// SPDX-License-Identifier: Apache-2.0
// Hostile letter-code text for sylvert3 and what it must write for each.

#include "tests/robustness/hostile_cases.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/reference_converter.hpp"

#include <utility>

namespace sylvert::testing {

namespace {

const std::string byte_order_mark = "\xFF\xFE";

constexpr std::string_view too_long = "\n - Syllable too long - truncated\n\n";
constexpr std::string_view no_vowel = " - Illegal tibetan syllable - no vowel\n";
constexpr std::string_view bad_suffix = " - Illegal tibetan syllable - bad suffix\n";
constexpr std::string_view bad_cluster = " - Illegal tibetan syllable - bad prefix cluster\n";

// A diagnostic as the output holds it: each byte its own code unit, 0xFF as U+0000.
std::string in_output(std::string_view message) {
  std::u16string units;
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    units.push_back(byte == 0xFF ? 0 : byte);
  }
  return utf16le(units);
}

// The report of an illegal syllable: a line feed, its echo, the message.
std::string report(std::string_view echo, std::string_view message) {
  std::string text(1, '\n');
  text += echo;
  text += message;
  return text;
}

const std::string tsheg_line_end = utf16le(u"\u0F0B\r\n");

std::vector<hostile_case> sylvert3_cases() {
  std::vector<hostile_case> cases;

  // 50 MB with a line end only at the end. The syllables are 14 bytes apart, so the
  // boundaries of the program's reads fall inside syllables again and again.
  cases.push_back({"line_of_50_MB",
                   {{"bsgrubs/rgyas,", 3'744'915}, {"\n"}},
                   {{byte_order_mark},
                    {utf16le(u"\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66\u0F0B"
                             u"\u0F62\u0F92\u0FB1\u0F66\u0F0D"),
                     3'744'915},
                    {utf16le(u"\r\n")}},
                   ""});

  cases.push_back({"million_short_lines",
                   {{"ka\r\nga,\n", 500'000}},
                   {{byte_order_mark}, {utf16le(u"\u0F40\u0F0B\r\n\u0F42\u0F0D\r\n"), 500'000}},
                   ""});

  // One syllable of 196,615 NUL bytes: a NUL is a byte like any other.
  {
    const std::string diagnostics =
        std::string(too_long) + report(std::string(127, '\0'), no_vowel);
    cases.push_back({"nul_bytes",
                     {{std::string(1, '\0'), 3 * 65'536 + 7}},
                     {{byte_order_mark}, {in_output(diagnostics)}},
                     diagnostics});
  }

  // Each byte from 0x80 to 0xFF as a syllable of its own line, and all as one syllable.
  {
    hostile_case each{"high_bytes_on_lines", {}, {{byte_order_mark}}, ""};
    std::string all;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const std::string syllable(1, static_cast<char>(byte));
      each.input.push_back({syllable + "\n"});
      each.output.push_back({in_output(report(syllable, no_vowel)) + tsheg_line_end});
      each.err += report(syllable, no_vowel);
      all += syllable;
    }
    cases.push_back(each);
    const std::string diagnostics = std::string(too_long) + report(all.substr(0, 127), no_vowel);
    cases.push_back({"high_bytes_in_one_syllable",
                     {{all}},
                     {{byte_order_mark}, {in_output(diagnostics)}},
                     diagnostics});
  }

  // 0x1A ends the input, also in the middle of a line and of a large file.
  cases.push_back({"end_of_file_mark_in_the_middle",
                   {{"ka/", 100'000}, {"\x1A"}, {"ka\n", 100'000}},
                   {{byte_order_mark}, {utf16le(u"\u0F40\u0F0B"), 100'000}},
                   ""});
  cases.push_back({"end_of_file_mark_in_a_line",
                   {{"ka\nga\x1Ana\n"}},
                   {{byte_order_mark}, {utf16le(u"\u0F40\u0F0B\r\n\u0F42")}},
                   ""});

  // A CR that no LF follows is a byte of the syllable it stands in.
  {
    const std::string diagnostics =
        report("ka\r", bad_suffix) + report("\r", no_vowel) + report("\rga", bad_cluster);
    cases.push_back({"cr_without_lf",
                     {{"ka\r \r\r\nka\rga\r\n"}},
                     {{byte_order_mark},
                      {in_output(report("ka\r", bad_suffix)) + utf16le(u" ") +
                       in_output(report("\r", no_vowel)) + tsheg_line_end + utf16le(u"\u0F40") +
                       in_output(report("\rga", bad_cluster)) + tsheg_line_end}},
                     diagnostics});
    const std::string only_crs = std::string(too_long) + report(std::string(127, '\r'), no_vowel);
    cases.push_back(
        {"only_crs", {{"\r", 100'000}}, {{byte_order_mark}, {in_output(only_crs)}}, only_crs});
  }

  // Only the first 127 codes of a syllable are analysed.
  {
    const std::string diagnostics = std::string(too_long) + report(std::string(127, 'k'), no_vowel);
    cases.push_back({"syllable_of_10000_codes",
                     {{"k", 9'999}, {"a\n"}},
                     {{byte_order_mark}, {in_output(diagnostics) + tsheg_line_end}},
                     diagnostics});
  }

  // 127 vowels: 127 segments, each written on the letter A.
  cases.push_back({"syllable_of_127_vowels",
                   {{"a", 127}, {"\n"}},
                   {{byte_order_mark}, {utf16le(u"\u0F68"), 127}, {tsheg_line_end}},
                   ""});
  cases.push_back(
      {"syllable_of_128_vowels",
       {{"a", 128}, {"\n"}},
       {{byte_order_mark}, {in_output(too_long)}, {utf16le(u"\u0F68"), 127}, {tsheg_line_end}},
       std::string(too_long)});
  // Long vocalic r: four code units for each code, the most a syllable can write.
  cases.push_back(
      {"syllable_of_127_long_vocalic_r",
       {{"\x11", 127}, {"\n"}},
       {{byte_order_mark}, {utf16le(u"\u0F68\u0FB2\u0F71\u0F80"), 127}, {tsheg_line_end}},
       ""});
  // 127 stack marks: the A of each segment stands under the one before.
  cases.push_back(
      {"syllable_of_127_stack_marks",
       {{"+", 127}, {"\n"}},
       {{byte_order_mark}, {utf16le(u"\u0F68")}, {utf16le(u"\u0FB8"), 126}, {tsheg_line_end}},
       ""});
  return cases;
}

run_result convert_in_memory(std::string_view bytes) {
  reference::converted_text text = reference::convert(text_mode(bytes));
  return {converted(text.units), std::move(text.reports), 0};
}

} // namespace

const hostile_program& sylvert3() {
  static const hostile_program program{"sylvert3", SYLVERT3, &sylvert3_cases, &convert_in_memory};
  return program;
}

} // namespace sylvert::testing
