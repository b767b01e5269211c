// SPDX-License-Identifier: Apache-2.0
#pragma once
// The characters that are not ASCII in text read as UTF-8: each is one character or a
// bad byte. Well-formed UTF-8 has no stray continuation byte, no truncated sequence, no
// overlong form (C0 AF for "/"), no surrogate (ED A0 80) and nothing beyond U+10FFFF.

#include <cstddef>

namespace sylvert::converter {

// The bytes of the sequence that a lead byte begins: 2 to 4, or 1 for a byte that can
// begin none (a continuation byte, C0, C1, F5 to FF).
constexpr std::size_t utf8_sequence_length(unsigned char lead) noexcept {
  return lead >= 0xC2 && lead <= 0xDF   ? 2
         : lead >= 0xE0 && lead <= 0xEF ? 3
         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                        : 1;
}

struct utf8_character {
  char32_t value;     // the character, when valid
  std::size_t length; // its bytes; or those of the bad bytes at the start
  bool valid;
};

// The character at text[0, available), a byte from 0x80 up, or the bad bytes there: a
// byte that begins no sequence, or a lead byte and the continuation bytes after it that
// fit it, up to the byte that breaks the sequence (which may begin the next one).
constexpr utf8_character read_utf8(const char* text, std::size_t available) noexcept {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = utf8_sequence_length(lead);
  if (length == 1)
    return {0, 1, false};
  char32_t value = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == available)
      return {0, i, false};
    const auto next = static_cast<unsigned char>(text[i]);
    // The second byte's range leaves out the overlong forms, the surrogates and what
    // lies beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (i == 1) {
      low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (next < low || next > high)
      return {0, i, false};
    value = value << 6 | (next & 0x3Fu);
  }
  return {value, length, true};
}

// Where text[0, size) is cut so that it does not end inside a sequence that bytes to
// come could finish: before the lead byte of such a sequence, or at size.
constexpr std::size_t before_unfinished_sequence(const char* text, std::size_t size) noexcept {
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if ((byte & 0xC0) != 0x80) // the first byte that is not a continuation byte
      return utf8_sequence_length(byte) > back ? size - back : size;
  }
  return size;
}

} // namespace sylvert::converter
