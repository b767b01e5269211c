// SPDX-License-Identifier: Apache-2.0
#pragma once
// The rule table rearranged for matching, computed from it at compile time: a pattern can
// only match at a position that holds its first byte, so each byte value has the short
// list of rules that begin with it, in table order and split into the two groups. A
// position then costs one table lookup and at most six word compares ("+"), and most
// bytes (vowels, most letters) begin no rule at all.
//
// Patterns are compared as words: the text at the position is loaded as four bytes, first
// byte lowest, and a rule matches when the bytes its pattern covers are equal:
// "kh" matches the text "khyi" as ('k' | 'h' << 8) == word & 0xFFFF.

#include "normaliser/rule_table.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace sylvert::normaliser {

struct packed_rule {
  std::uint32_t pattern = 0; // the pattern's bytes, first byte lowest
  std::uint32_t mask = 0;    // the bytes of a word that the pattern covers
  std::array<char, 4> replacement{};
  std::uint8_t length = 0; // bytes of text the rule consumes
  std::uint8_t replacement_size = 0;
};

// Up to four bytes of text as a word, first byte lowest; missing bytes are NUL, which no
// pattern holds.
constexpr std::uint32_t pack_bytes(const char* bytes, std::size_t count) noexcept {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < count && i < 4; ++i)
    word |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return word;
}

inline constexpr std::array<packed_rule, rules.size()> packed_rules = [] {
  std::array<packed_rule, rules.size()> packed{};
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const rule& r = rules[i];
    packed[i].pattern = pack_bytes(r.pattern.data(), r.pattern.size());
    packed[i].mask = r.pattern.size() == 4 ? ~std::uint32_t{0}
                                           : (std::uint32_t{1} << (8 * r.pattern.size())) - 1;
    for (std::size_t k = 0; k < r.replacement.size(); ++k)
      packed[i].replacement[k] = r.replacement[k];
    packed[i].length = static_cast<std::uint8_t>(r.pattern.size());
    packed[i].replacement_size = static_cast<std::uint8_t>(r.replacement.size());
  }
  return packed;
}();

namespace detail {

// The most rules of one group that begin with the same byte ("+": five plus forms).
constexpr std::size_t most_rules_per_byte(std::size_t begin, std::size_t end) {
  std::size_t most = 0;
  for (std::size_t i = begin; i < end; ++i) {
    std::size_t count = 0;
    for (std::size_t j = begin; j < end; ++j)
      count += rules[j].pattern[0] == rules[i].pattern[0] ? 1 : 0;
    most = count > most ? count : most;
  }
  return most;
}

} // namespace detail

// Indices into rules, in table order, of the rules of one group that begin with one byte.
template <std::size_t capacity> struct rule_list {
  std::array<std::uint8_t, capacity> indices{};
  std::uint8_t size = 0;
};

struct byte_rules {
  rule_list<detail::most_rules_per_byte(0, first_group_size)> first_group;
  rule_list<detail::most_rules_per_byte(first_group_size, rules.size())> second_group;
};

inline constexpr std::array<byte_rules, 256> rules_by_first_byte = [] {
  std::array<byte_rules, 256> table{};
  for (std::size_t i = 0; i < rules.size(); ++i) {
    byte_rules& entry = table[static_cast<unsigned char>(rules[i].pattern[0])];
    const auto index = static_cast<std::uint8_t>(i);
    if (i < first_group_size)
      entry.first_group.indices[entry.first_group.size++] = index;
    else
      entry.second_group.indices[entry.second_group.size++] = index;
  }
  return table;
}();

// The first rule of list that matches word, or nullptr.
template <std::size_t capacity>
constexpr const packed_rule* first_match(const rule_list<capacity>& list,
                                         std::uint32_t word) noexcept {
  for (std::size_t k = 0; k < list.size; ++k) {
    const packed_rule& candidate = packed_rules[list.indices[k]];
    if ((word & candidate.mask) == candidate.pattern)
      return &candidate;
  }
  return nullptr;
}

struct rule_match {
  const packed_rule* rule; // nullptr: no rule matches, the byte at the position is copied
  bool lowers_capital;     // the byte at the position is a capital to report and lower
};

// The rule taken at the text that word holds: the first group in table order, then the
// upper-case check, then the second group on the lowered letter. A capital inside a
// pattern ("kSh", "+Y") is compared like any byte; only the one at the position is checked.
constexpr rule_match match_rules(std::uint32_t word) noexcept {
  auto first = static_cast<unsigned char>(word);
  if (const packed_rule* r = first_match(rules_by_first_byte[first].first_group, word))
    return {r, false};
  const bool lowers = is_capital(first);
  if (lowers) {
    first += 'a' - 'A';
    word = (word & ~std::uint32_t{0xFF}) | first;
  }
  return {first_match(rules_by_first_byte[first].second_group, word), lowers};
}

namespace detail {

// Every rule can match: the text that is just its pattern takes it.
constexpr bool every_rule_is_reachable() {
  for (std::size_t i = 0; i < rules.size(); ++i)
    if (match_rules(pack_bytes(rules[i].pattern.data(), rules[i].pattern.size())).rule !=
        &packed_rules[i])
      return false;
  return true;
}

} // namespace detail

static_assert(detail::every_rule_is_reachable());

} // namespace sylvert::normaliser
