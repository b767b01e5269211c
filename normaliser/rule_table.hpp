// SPDX-License-Identifier: Apache-2.0
#pragma once
// The romanisation that sylvert1 understands: 53 rules, each a romanised spelling and the
// letter code it becomes. A position in a line takes the first rule whose pattern its text
// begins with; a byte that begins no rule is copied as it is.
//
// Worked example: "sangs rgyas/" becomes "saRs/rgyas,": "ng" gives nga "R", the space
// between the syllables gives the tsheg "/", the slash gives the shad ",", and every other
// byte begins no rule that matches there (the "s" of "sa" is no "sh") and is copied.

#include <array>
#include <cstddef>
#include <string_view>

namespace sylvert::normaliser {

struct rule {
  std::string_view pattern;     // 1 to 4 bytes of romanised text, case-sensitive
  std::string_view replacement; // 1 to 3 bytes of letter code
};

// Rules 1 to 26 (indices 0 to 25) are tried first. Then a capital at the position that
// began none of them is reported and lowered, and the remaining rules are tried on the
// lowered letter: so "Kh" is kha with one report, while "Th" is ttha without one.
inline constexpr std::size_t first_group_size = 26;

inline constexpr std::array<rule, 53> rules = {{
    // Bars and slashes: each is a shad, a doubled one two.
    {"||", ",,"},
    {"|", ","},
    {"//", ",,"},
    {"/", ","},
    // Capital spellings: the Sanskrit retroflex letters, ssa, kssa, anusvara, visarga and
    // the long vowels. "kSh" and "k+Sh" are both kssa "F".
    {"Th", "W"},
    {"T", "V"},
    {"Dh", "Y"},
    {"D", "X"},
    {"N", "L"},
    {"Sh", "S"},
    {"M", "M"},
    {"H", "H"},
    {"kSh", "F"},
    {"k+Sh", "F"},
    {"A", "A"},
    {"I", "I"},
    {"U", "U"},
    // Plus forms: a stacked ya or ra written as a capital keeps the stack mark ("+Y" is
    // "+y"); a plus before a lower-case ya, wa or ra is dropped, which makes the letter an
    // ordinary subscript ("k+ya" is "kya").
    {"+Y", "+y"},
    {"+R", "+r"},
    {"+y", "y"},
    {"+w", "w"},
    {"+r", "r"},
    // The vocalic vowels; their hyphen is no separator.
    {"r-i", "\x1B"},
    {"r-I", "\x11"},
    {"l-i", "\x18"},
    {"l-I", "\x19"},

    // Two- and three-letter spellings.
    {"kh", "K"},
    {"gh", "G"},
    {"ng", "R"},
    {"\"n", "R"},
    {"ch", "C"},
    {"jh", "v"},
    {"dzh", "J"},
    {"ny", "N"},
    {"n.y", "ny"}, // na with a subscript ya, as against the single letter nya "ny"
    {"th", "T"},
    {"dh", "D"},
    {"ph", "P"},
    {"bh", "B"},
    {"tsh", "Q"},
    {"ts", "q"},
    {"dz", "x"},
    {"zh", "Z"},
    {"sh", "f"},
    {"\"s", "f"},
    // Marks, vowel pairs and separators. "g.y" keeps its point: the prefix ga before the
    // root ya ("g.yag"), as against the root ga with a subscript ya ("gyag").
    {":", "H"},
    {"ai", "E"},
    {"au", "O"},
    {" ", "/"},
    {"-", "/"},
    {"g.y", "g.y"},
    {".", "/"},
    {"+", "+"},
}};

inline constexpr std::size_t longest_pattern = 4;
inline constexpr std::size_t longest_replacement = 3;

constexpr bool is_capital(unsigned char byte) noexcept { return byte >= 'A' && byte <= 'Z'; }

namespace detail {

constexpr bool rule_sizes_are_sound() {
  for (const rule& r : rules) {
    if (r.pattern.empty() || r.pattern.size() > longest_pattern)
      return false;
    // So the letter code of a line is never longer than the line.
    if (r.replacement.empty() || r.replacement.size() > r.pattern.size() ||
        r.replacement.size() > longest_replacement)
      return false;
    // A position near the end of the input is matched as if NUL bytes followed it; a
    // pattern with a NUL in it could then match bytes that are not there.
    if (r.pattern.find('\0') != std::string_view::npos)
      return false;
  }
  return true;
}

// Where one pattern begins with another, the longer comes first, or it could never
// match; equal patterns would hide the second.
constexpr bool longer_patterns_come_first() {
  for (std::size_t i = 0; i < rules.size(); ++i)
    for (std::size_t j = i + 1; j < rules.size(); ++j)
      if (rules[j].pattern.starts_with(rules[i].pattern))
        return false;
  return true;
}

// The second group never sees a capital at the position: it has been lowered.
constexpr bool second_group_begins_with_no_capital() {
  for (std::size_t i = first_group_size; i < rules.size(); ++i)
    if (is_capital(static_cast<unsigned char>(rules[i].pattern[0])))
      return false;
  return true;
}

} // namespace detail

static_assert(rules.size() == 53 && first_group_size == 26);
static_assert(detail::rule_sizes_are_sound());
static_assert(detail::longer_patterns_come_first());
static_assert(detail::second_group_begins_with_no_capital());

} // namespace sylvert::normaliser
