// SPDX-License-Identifier: Apache-2.0
#include "normaliser/conversion_rules.hpp"

#include "normaliser/rule_dispatch.hpp"

namespace sylvert::normaliser {

// Looks up the rule for the next one to four bytes and copies its replacement; where none matches,
// one byte passes through, lowered if the match says so.
std::size_t normalise_step(const char* text, std::size_t available,
                           replacement_buffer& replacement) {
  const rule_match match = match_rules(pack_bytes(text, available < 4 ? available : 4));
  replacement.lowered_capital = match.lowers_capital;
  if (match.rule == nullptr) {
    // Adds 32, the ASCII distance between cases: 'K' (75) becomes 'k' (107).
    replacement.bytes = {static_cast<char>(match.lowers_capital ? text[0] + ('a' - 'A') : text[0])};
    replacement.size = 1;
    return 1;
  }
  replacement.bytes = match.rule->replacement;
  replacement.size = match.rule->replacement_size;
  return match.rule->length;
}

} // namespace sylvert::normaliser
