// SPDX-License-Identifier: Apache-2.0
#include "normaliser/pair_results.hpp"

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
  return table;
}();

} // namespace sylvert::normaliser
