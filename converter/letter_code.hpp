// SPDX-License-Identifier: Apache-2.0
#pragma once
// The letter code: one byte per Tibetan letter, vowel or mark. sylvert1 writes it,
// sylvert3 reads it. This header holds the alphabet that orders the 43 letter codes and
// the two letter tables that give each letter's Unicode character.

#include <array>
#include <cstddef>
#include <string_view>

namespace sylvert::converter {

// The 43 letter codes in the Unicode order of their letters, U+0F40 to U+0F69 (nothing
// stands between ja U+0F47 and nya U+0F49), followed by anusvara "M" and visarga "H".
// "a" is both the inherent vowel and the letter A (position 39).
inline constexpr std::string_view alphabet = "kKgGRcCjNVWXYLtTdDnpPbBmqQxJwZz'yrlfSshaFMH";

// Letters as written on the baseline, by alphabet position.
inline constexpr std::array<char16_t, 43> full_letters = {
    u'\u0F40', u'\u0F41', u'\u0F42', u'\u0F43', u'\u0F44', u'\u0F45', u'\u0F46', u'\u0F47',
    u'\u0F49', u'\u0F4A', u'\u0F4B', u'\u0F4C', u'\u0F4D', u'\u0F4E', u'\u0F4F', u'\u0F50',
    u'\u0F51', u'\u0F52', u'\u0F53', u'\u0F54', u'\u0F55', u'\u0F56', u'\u0F57', u'\u0F58',
    u'\u0F59', u'\u0F5A', u'\u0F5B', u'\u0F5C', u'\u0F5D', u'\u0F5E', u'\u0F5F', u'\u0F60',
    u'\u0F61', u'\u0F62', u'\u0F63', u'\u0F64', u'\u0F65', u'\u0F66', u'\u0F67', u'\u0F68',
    u'\u0F69', u'\u0F7E', u'\u0F7F'};

// Letters as written under another letter, by alphabet position. wa, ya and ra take their
// fixed forms (U+0FBA, U+0FBB, U+0FBC): a letter stacked after "+" keeps its full shape,
// while the reduced subscript signs belong to the subscript slots of a syllable.
// Anusvara and visarga are the same sign wherever they stand.
inline constexpr std::array<char16_t, 43> subjoined_letters = {
    u'\u0F90', u'\u0F91', u'\u0F92', u'\u0F93', u'\u0F94', u'\u0F95', u'\u0F96', u'\u0F97',
    u'\u0F99', u'\u0F9A', u'\u0F9B', u'\u0F9C', u'\u0F9D', u'\u0F9E', u'\u0F9F', u'\u0FA0',
    u'\u0FA1', u'\u0FA2', u'\u0FA3', u'\u0FA4', u'\u0FA5', u'\u0FA6', u'\u0FA7', u'\u0FA8',
    u'\u0FA9', u'\u0FAA', u'\u0FAB', u'\u0FAC', u'\u0FBA', u'\u0FAE', u'\u0FAF', u'\u0FB0',
    u'\u0FBB', u'\u0FBC', u'\u0FB3', u'\u0FB4', u'\u0FB5', u'\u0FB6', u'\u0FB7', u'\u0FB8',
    u'\u0FB9', u'\u0F7E', u'\u0F7F'};

static_assert(alphabet.size() == 43 && full_letters.size() == 43);

namespace detail {

constexpr bool alphabet_is_unique() {
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    if (alphabet.find(alphabet[i]) != i)
      return false;
  return true;
}

// Each consonant is U+0F40 plus its position, one more from nya on (the gap after ja),
// and each subjoined letter is its full letter plus 0x50, but for the fixed forms.
constexpr bool letter_tables_are_consistent() {
  for (std::size_t i = 0; i < 41; ++i) {
    if (full_letters[i] != 0x0F40 + i + (i >= 8 ? 1 : 0))
      return false;
    const char code = alphabet[i];
    const char16_t expected = code == 'w'   ? u'\u0FBA'
                              : code == 'y' ? u'\u0FBB'
                              : code == 'r' ? u'\u0FBC'
                                            : static_cast<char16_t>(full_letters[i] + 0x50);
    if (subjoined_letters[i] != expected)
      return false;
  }
  return full_letters[41] == u'\u0F7E' && full_letters[42] == u'\u0F7F' &&
         subjoined_letters[41] == u'\u0F7E' && subjoined_letters[42] == u'\u0F7F';
}

} // namespace detail

static_assert(detail::alphabet_is_unique());
static_assert(detail::letter_tables_are_consistent());

// A letter code's position in the alphabet, or -1 for a byte that is no letter.
inline constexpr std::array<signed char, 256> letter_positions = [] {
  std::array<signed char, 256> positions{};
  positions.fill(-1);
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    positions[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
  return positions;
}();

constexpr int letter_position(char code) noexcept {
  return letter_positions[static_cast<unsigned char>(code)];
}

namespace detail {
constexpr std::array<char16_t, 256> by_code(const std::array<char16_t, 43>& letters) {
  std::array<char16_t, 256> forms{};
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    forms[static_cast<unsigned char>(alphabet[i])] = letters[i];
  return forms;
}
inline constexpr auto full_forms = by_code(full_letters);
inline constexpr auto subjoined_forms = by_code(subjoined_letters);
} // namespace detail

// The full and the subjoined form of a letter code; 0 for a byte that is no letter.
constexpr char16_t full_form(char code) noexcept {
  return detail::full_forms[static_cast<unsigned char>(code)];
}
constexpr char16_t subjoined_form(char code) noexcept {
  return detail::subjoined_forms[static_cast<unsigned char>(code)];
}

} // namespace sylvert::converter
