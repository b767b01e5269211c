// SPDX-License-Identifier: Apache-2.0
// Hostile romanised text for sylvert1 and what it must write for each.

#include "tests/robustness/hostile_cases.hpp"
#include "tests/support/reference_normaliser.hpp"

#include <utility>

namespace sylvert::testing {

namespace {

constexpr std::string_view lowered = " - illegal upper case - converting to lower\n";

std::vector<hostile_case> sylvert1_cases() {
  std::vector<hostile_case> cases;

  // 50 MB with a line end only at the end. The phrase is 25 bytes long, so the boundaries
  // of the program's reads fall inside "sh" and "kSh" again and again.
  cases.push_back({"line_of_50_MB",
                   {{"bkra shis bde legs/ kSha ", 2'097'152}, {"\n"}},
                   {{"bkra/fis/bde/legs,/Fa/", 2'097'152}, {"\n"}},
                   ""});

  cases.push_back(
      {"million_short_lines", {{"kha\r\nng/\n", 500'000}}, {{"Ka\nR,\n", 500'000}}, ""});

  // NUL and the bytes 0x80 to 0xFF stand in no rule: each is copied as it is.
  cases.push_back({"nul_bytes",
                   {{std::string(1, '\0'), 3 * 65'536 + 7}},
                   {{std::string(1, '\0'), 3 * 65'536 + 7}},
                   ""});
  {
    std::string each;
    std::string all;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      each += std::string(1, static_cast<char>(byte)) + "\n";
      all += static_cast<char>(byte);
    }
    cases.push_back({"high_bytes_on_lines", {{each}}, {{each}}, ""});
    cases.push_back({"high_bytes_in_one_line", {{all, 1000}}, {{all, 1000}}, ""});
  }

  // 0x1A ends the input, also in the middle of a line and of a large file.
  cases.push_back({"end_of_file_mark_in_the_middle",
                   {{"sangs rgyas/", 100'000}, {"\x1A"}, {"ka\n", 100'000}},
                   {{"saRs/rgyas,", 100'000}},
                   ""});
  cases.push_back({"end_of_file_mark_in_a_line", {{"ka\nga\x1Ana\n"}}, {{"ka\nga"}}, ""});

  // A CR that no LF follows is copied like any byte without a rule.
  cases.push_back({"cr_without_lf", {{"ka\rga\r \r\r\n"}}, {{"ka\rga\r/\r\n"}}, ""});
  cases.push_back({"only_crs", {{"\r", 100'000}}, {{"\r", 100'000}}, ""});

  // Long runs of one spelling, each capital reported once.
  cases.push_back(
      {"spelling_of_10000_letters", {{"kh", 5'000}, {"\n"}}, {{"K", 5'000}, {"\n"}}, ""});
  cases.push_back({"10000_capitals", {{"G", 10'000}, {"\n"}}, {{"g", 10'000}, {"\n"}}, [] {
                     std::string err;
                     for (int i = 0; i < 10'000; ++i)
                       err += "G" + std::string(lowered);
                     return err;
                   }()});
  cases.push_back({"127_vowels", {{"ai", 127}, {"\n"}}, {{"E", 127}, {"\n"}}, ""});
  return cases;
}

run_result normalise_in_memory(std::string_view bytes) {
  reference_text normalised = normalise_reference(std::string(bytes));
  return {std::move(normalised.letter_code), std::move(normalised.reports), 0};
}

} // namespace

const hostile_program& sylvert1() {
  static const hostile_program program{"sylvert1", SYLVERT1, &sylvert1_cases, &normalise_in_memory};
  return program;
}

} // namespace sylvert::testing
