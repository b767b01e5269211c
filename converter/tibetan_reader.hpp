// SPDX-License-Identifier: Apache-2.0
#pragma once
// The way back, first step: a syllable of Tibetan script read as the letter code that the
// converter would write it from. The syllable analyser composes each consonant group of
// the cluster table in one way only, so the reader parses the characters with the same
// compositions: U+0F42 U+0F61 is g.ya (the prefix ga before the root ya, row g.y), while
// U+0F42 U+0FB1 is gya (the root ga with the subscript ya); U+0F56 U+0F74 U+0F51 U+0FA2
// is bud+Da, the subjoined dha standing under a da that no cluster holds.

#include "converter/diagnostics.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sylvert::converter {

// The most code units of a syllable that is searched with every count of segments, in
// memory of fixed size; a longer one, up to longest_read_syllable, is searched from the
// fewest segments that can hold it, with memory of its own.
inline constexpr std::size_t longest_parsed_syllable = 48;
inline constexpr std::size_t longest_read_syllable = 1024;
// The most letter codes of a spelling that read_syllable offers: the converter takes no
// longer syllable.
inline constexpr std::size_t longest_read_spelling = longest_syllable;

// Whether a character belongs to a syllable and has a letter code: a letter, a
// subjoined letter, a subscript, a vowel sign, the anusvara or the visarga as the
// converter writes them, or a character that decomposes into them (U+0F43, U+0F73). The
// table is by character - U+0F00, for loops that take the Tibetan block apart.
extern const std::array<bool, 256> tibetan_syllable_characters;
inline bool is_syllable_character(char32_t character) noexcept {
  return character >= 0x0F00 && character <= 0x0FFF &&
         tibetan_syllable_characters[character - 0x0F00];
}

// Marks typed out of the order in which the converter writes them, which layout engines
// show alike: a vowel sign before a subjoined letter (U+0F40 U+0F7A U+0FB1 for U+0F40
// U+0FB1 U+0F7A, kye), or a sign that follows the vowel (the anusvara U+0F7E, the visarga
// U+0F7F, U+0F82, U+0F83) before a vowel sign (U+0F40 U+0F7E U+0F72, kiM).
enum class mark_disorder : std::uint8_t { none, vowel_before_subjoined, sign_before_vowel };

// Writes units to out with the marks after each letter on the baseline in the
// converter's order: subjoined letters, vowel signs, the signs that follow the vowel, each
// kind in the order it came. Returns the first disorder found, none where out is units.
mark_disorder order_marks(std::u16string_view units, char16_t* out) noexcept;

// Brings syllable characters into the forms the converter writes: what the letter tables
// and the signs hold stays as it stands, anything else is decomposed as Unicode has it,
// and the marks are put in Unicode's canonical order (U+0F73 is U+0F71 U+0F72, long i).
// Text that the converter wrote comes out unchanged: U+0F43 (gha) and U+0F42 U+0FB7
// (g+ha) are two spellings and stay two.
// Writes at most 2 * in.size() units to out and returns their number.
std::size_t normalise_syllable(std::u16string_view in, char16_t* out) noexcept;

// The letters of the letter tables composed from the pairs they decompose into (U+0F42
// U+0FB7 is U+0F43, U+0F90 U+0FB5 is U+0FB9): the canonically equal text that the way back
// reads where the pair has no spelling of its own (U+0F40 U+0FB5, which no romanised text
// writes, is read as U+0F69, kSh).
// Writes at most units.size() units to out and returns their number.
std::size_t compose_letters(std::u16string_view units, char16_t* out) noexcept;

// Offers the letter-code spellings that the converter writes as exactly units, with no
// report, one at a time, best first (fewest segments; a consonant group as long as it
// can be), until accept takes one. Returns whether one was taken. units is normalised
// and holds at most longest_read_syllable units.
using spelling_check = bool (*)(void* user, std::string_view letter_code);
bool read_syllable(std::u16string_view units, spelling_check accept, void* user);

// The spelling of a syllable that no legal letter code writes: each letter on the
// baseline begins a segment, the letters under it follow it after "+" (a subscript ya,
// ra, wa or la without), then its vowel, "a" where it has none. U+0F56 U+0F66 U+0FAD is
// baswa... written bswa would be reported; the converter writes the plain spelling back
// as the same characters wherever its letters allow. Writes at most 3 * units.size() + 1
// codes to out and returns their number.
std::size_t spell_plainly(std::u16string_view units, char* out) noexcept;

} // namespace sylvert::converter
