// SPDX-License-Identifier: Apache-2.0
#pragma once
// The driver's shortcut past normalise_step, computed from the rule table at compile time:
// the outcome of a step for every pair of a byte and the byte after it, where the pair
// decides it. In romanised Tibetan nearly every position is decided so ("sa" is "s"
// whatever follows, "kh" is "K"); the rest, a few positions in a hundred in ordinary
// text, takes a step.

#include "normaliser/rule_dispatch.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sylvert::normaliser {

// How a step comes out, for most positions known from the byte at the position and the
// byte after it; the driver takes these without calling normalise_step. Indexed by
// pair_index (below):
// - below two_byte_spelling: the step consumes one byte and gives this byte ("a" before
//   anything, "k" before anything but "h", "S" or "+", the space as "/");
// - two_byte_spelling plus a byte: it consumes two and gives that byte ("kh" as "K");
// - needs_a_step: anything else: a pair that begins a longer spelling ("ts", "r-"), a
//   replacement of two bytes ("//"), a capital to report, or a pair with the byte 0x1A.
// The input never holds 0x1A, which ends it; the driver puts one after the text, so that
// a run of table steps stops there without a bounds check.
inline constexpr std::uint16_t two_byte_spelling = 0x100;
inline constexpr std::uint16_t needs_a_step = 0x200;
inline constexpr char run_stop = '\x1A';

// The index of a pair: the first byte plus 256 times the second. That is the pair read
// as a little-endian 16-bit word, so the driver takes it with one load (pair_at).
constexpr std::size_t pair_index(unsigned char first, unsigned char second) noexcept {
  return first | std::size_t{second} << 8;
}

// The index of the pair at text[0] and text[1].
inline std::size_t pair_at(const char* text) noexcept {
  std::uint16_t pair;
  std::memcpy(&pair, text, sizeof pair);
  if constexpr (std::endian::native == std::endian::big)
    pair = static_cast<std::uint16_t>(pair >> 8 | pair << 8);
  return pair;
}

namespace detail {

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

} // namespace detail

inline constexpr std::array<std::uint16_t, 256 * 256> pair_results = [] {
  std::array<std::uint16_t, 256 * 256> table{};
  for (std::size_t first = 0; first < 256; ++first)
    for (std::size_t second = 0; second < 256; ++second)
      table[pair_index(static_cast<unsigned char>(first), static_cast<unsigned char>(second))] =
          detail::pair_result(static_cast<unsigned char>(first),
                              static_cast<unsigned char>(second));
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
