// SPDX-License-Identifier: Apache-2.0
#include "normaliser/pair_results.hpp"

#include "normaliser/ewts_reading.hpp"
#include "normaliser/rule_dispatch.hpp"

namespace sylvert::normaliser {

namespace {

constexpr std::uint16_t pair_result(unsigned char first, unsigned char second) {
  const rule_match match = match_rules(first | std::uint32_t{second} << 8);
  if (match.lowers_capital)
    return needs_a_step;
  if (match.rule == nullptr)
    return first;
  if (match.rule->replacement_size != 1 || match.rule->length > 2)
    return needs_a_step;
  const auto replacement = static_cast<unsigned char>(match.rule->replacement[0]);
  return match.rule->length == 1 ? replacement : two_byte_spelling | replacement;
}

// Whether three bytes decide the step at the pair: no pattern of four bytes begins with
// it, neither byte is the run stop, and the first is no capital to lower.
constexpr bool three_bytes_decide(unsigned char first, unsigned char second) {
  if (first == static_cast<unsigned char>(run_stop) ||
      second == static_cast<unsigned char>(run_stop))
    return false;
  if (is_capital(first))
    return false;
  for (const rule& r : rules)
    if (r.pattern.size() == 4 && static_cast<unsigned char>(r.pattern[0]) == first &&
        static_cast<unsigned char>(r.pattern[1]) == second)
      return false;
  return true;
}

} // namespace

constexpr std::array<std::uint16_t, 256 * 256> pair_results = [] {
  std::array<std::uint16_t, 256 * 256> table{};
  for (std::size_t first = 0; first < 256; ++first)
    for (std::size_t second = 0; second < 256; ++second)
      table[pair_index(static_cast<unsigned char>(first), static_cast<unsigned char>(second))] =
          pair_result(static_cast<unsigned char>(first), static_cast<unsigned char>(second));
  // A pair that begins a spelling of three or four bytes does not decide the step. (A
  // capital that would be lowered into one is a step of its own already.)
  for (const rule& r : rules) {
    if (r.pattern.size() <= 2)
      continue;
    table[pair_index(static_cast<unsigned char>(r.pattern[0]),
                     static_cast<unsigned char>(r.pattern[1]))] = needs_a_step;
  }
  for (std::size_t other = 0; other < 256; ++other) {
    const auto byte = static_cast<unsigned char>(other);
    table[pair_index(static_cast<unsigned char>(run_stop), byte)] = needs_a_step;
    table[pair_index(byte, static_cast<unsigned char>(run_stop))] = needs_a_step;
  }
  // Each pair that three bytes decide gets its row of three_byte_steps, as long as rows
  // are left; one without takes normalise_step, which gives the same.
  std::size_t row = 0;
  for (std::size_t index = 0; index < table.size() && row < most_three_byte_pairs; ++index)
    if (table[index] == needs_a_step && three_bytes_decide(static_cast<unsigned char>(index),
                                                           static_cast<unsigned char>(index >> 8)))
      table[index] = static_cast<std::uint16_t>(needs_a_step | ++row);
  return table;
}();

namespace {

constexpr std::array<std::uint8_t, 0x8000>
ascii_results_of(const std::array<std::uint16_t, 256 * 256>& results) {
  std::array<std::uint8_t, 0x8000> table{};
  for (std::size_t index = 0; index < table.size(); ++index) {
    const std::uint16_t result = results[index];
    if (result < needs_a_step)
      table[index] = static_cast<std::uint8_t>(((result & two_byte_spelling) != 0 ? 0x80 : 0) |
                                               (result & 0xFF));
  }
  return table;
}

} // namespace

constexpr std::array<std::uint8_t, 0x8000> ascii_pair_results = ascii_results_of(pair_results);

constexpr std::array<std::uint16_t, 256 * 256> ewts_pair_results = [] {
  std::array<std::uint16_t, 256 * 256> table = pair_results;
  for (std::size_t index = 0; index < table.size(); ++index) {
    const auto first = static_cast<char>(index & 0xFF);
    if (takes_ewts_step(first, static_cast<char>(index >> 8)))
      table[index] = needs_a_step;
    else if (first == ewts_space && table[index] < needs_a_step)
      table[index] = ' '; // begins no rule: copied, as the letter code of a space
  }
  return table;
}();
constexpr std::array<std::uint8_t, 0x8000> ewts_ascii_pair_results =
    ascii_results_of(ewts_pair_results);

namespace {

// The byte of every decided pair of two bytes from 01 to 7F is from 01 to 7F, so that its
// outcome is not taken for a step or for another.
constexpr bool ascii_results_are_whole() {
  for (std::size_t second = 1; second < 0x80; ++second)
    for (std::size_t first = 1; first < 0x80; ++first) {
      const std::uint16_t result = pair_results[first | second << 8];
      const std::uint16_t byte = result & 0xFF;
      if (result < needs_a_step && (byte == 0 || byte >= 0x80))
        return false;
    }
  return true;
}
static_assert(ascii_results_are_whole());

} // namespace

namespace {

constexpr pair_classes classes_of(const std::array<std::uint8_t, 0x8000>& ascii) {
  pair_classes classes;
  for (std::size_t second = 1; second < 0x80; ++second) {
    std::array<std::uint8_t, 128> column{};
    for (std::size_t first = 1; first < 0x80; ++first)
      column[first] = ascii[first | second << 8];
    std::size_t found = 0;
    while (found < classes.count && classes.results[found] != column)
      ++found;
    // A class past most_pair_classes is left out, which the check below then finds.
    if (found == classes.count && classes.count < most_pair_classes)
      classes.results[classes.count++] = column;
    classes.class_of_second[second] = static_cast<std::uint8_t>(found < classes.count ? found : 0);
  }
  return classes;
}

} // namespace

constexpr pair_classes ascii_pair_classes = classes_of(ascii_pair_results);
constexpr pair_classes ewts_ascii_pair_classes = classes_of(ewts_ascii_pair_results);
const pair_tables classic_tables{pair_results, ascii_pair_results, ascii_pair_classes};
const pair_tables ewts_tables{ewts_pair_results, ewts_ascii_pair_results, ewts_ascii_pair_classes};

namespace {

// The two lookups give every outcome of the table (and so most_pair_classes is enough).
constexpr bool classes_give_the_pairs(const pair_classes& classes,
                                      const std::array<std::uint8_t, 0x8000>& ascii) {
  for (std::size_t second = 1; second < 0x80; ++second)
    for (std::size_t first = 1; first < 0x80; ++first)
      if (classes.results[classes.class_of_second[second]][first] != ascii[first | second << 8])
        return false;
  return true;
}
static_assert(classes_give_the_pairs(ascii_pair_classes, ascii_pair_results));
static_assert(classes_give_the_pairs(ewts_ascii_pair_classes, ewts_ascii_pair_results));

} // namespace

constexpr std::array<std::array<step_outcome, 256>, most_three_byte_pairs + 1> three_byte_steps =
    [] {
      std::array<std::array<step_outcome, 256>, most_three_byte_pairs + 1> table{};
      for (std::size_t index = 0; index < pair_results.size(); ++index) {
        const std::size_t row = pair_results[index] & 0xFF;
        if (pair_results[index] < needs_a_step || row == 0)
          continue;
        for (std::uint32_t third = 0; third < 256; ++third) {
          // The rules see the three bytes and a NUL, which no pattern holds.
          const rule_match match = match_rules(static_cast<std::uint32_t>(index) | third << 16);
          step_outcome& outcome = table[row][third];
          if (match.rule == nullptr) {
            outcome = {{static_cast<char>(index & 0xFF)}, 1, 1};
          } else {
            outcome.bytes = match.rule->replacement;
            outcome.size = match.rule->replacement_size;
            outcome.length = match.rule->length;
          }
        }
      }
      return table;
    }();

} // namespace sylvert::normaliser
