// SPDX-License-Identifier: Apache-2.0
#pragma once
// Cuts letter-code text into pieces: a mark (tsheg, shad, line end, space, bracket), an
// illegal brace, or one syllable.

#include "converter/code_buffer.hpp"
#include "converter/diagnostics.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace sylvert::converter {

// A syllable runs up to the first of these eight characters; every other byte, "+" and
// the digits included, belongs to it. In text read as UTF-8, a byte from 0x80 up ends it
// too: each character that is not ASCII is copied as itself.
inline constexpr std::string_view syllable_end_characters("\n /,{}()", 8);

// A set of bytes as a table by byte value.
constexpr std::array<bool, 256> byte_set(std::string_view members) {
  std::array<bool, 256> set{};
  for (const char member : members)
    set[static_cast<unsigned char>(member)] = true;
  return set;
}

inline constexpr std::array<bool, 256> syllable_ends = byte_set(syllable_end_characters);
inline constexpr std::array<bool, 256> syllable_ends_in_utf8 = [] {
  std::array<bool, 256> set = syllable_ends;
  for (std::size_t byte = 0x80; byte < set.size(); ++byte)
    set[byte] = true;
  return set;
}();

// After these a line end gets no tsheg of its own.
inline constexpr std::array<bool, 256> closes_a_line = byte_set("/,}\n");

// Writes at out the units of a line end after the byte before it, a tsheg unless that
// byte closes a line and then CR LF ("ka\n" ends U+0F40 U+0F0B CR LF, "ka/\n" U+0F40
// U+0F0B CR LF too), and returns their number: at most three.
inline std::size_t write_line_end(char before, char16_t* out) noexcept {
  const std::size_t tsheg = closes_a_line[static_cast<unsigned char>(before)] ? 0 : 1;
  out[0] = u'\u0F0B';
  out[tsheg] = u'\r';
  out[tsheg + 1] = u'\n';
  return tsheg + 2;
}

constexpr bool ends_syllable(char c) noexcept {
  return syllable_ends[static_cast<unsigned char>(c)];
}
constexpr bool ends_syllable(char c, bool utf8_text) noexcept {
  return (utf8_text ? syllable_ends_in_utf8 : syllable_ends)[static_cast<unsigned char>(c)];
}

// Consumes the piece at text[position] and appends its code units to piece; its problems
// are reported through reports. Returns the number of characters consumed: at least 1, at
// most text.size() - position.
//
// text must hold the whole piece: a syllable runs to its end character or to the end of
// text. text[position - 1], when there is one, is the character before the position; a
// line end is preceded by a tsheg unless that character is "/", "," or "}", or the line
// end stands alone on its line (no character before it, or a line feed).
//
// With reports.utf8_text, a character that is not ASCII is a piece of its own, its code
// units copied (two, a surrogate pair, beyond U+FFFF); bytes that are no UTF-8 are one
// piece up to the next ASCII byte or character, written as U+FFFD and reported. text must
// then hold the whole of a sequence that its last bytes begin, unless the text ends there.
std::size_t scan_step(std::string_view text, std::size_t position, code_buffer& piece,
                      reporter& reports);

} // namespace sylvert::converter
