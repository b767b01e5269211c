// SPDX-License-Identifier: Apache-2.0
#include "converter/syllable_end_marks.hpp"

#include "common/simd_level.hpp"
#include "converter/line_scanner.hpp"

#include <array>

#if SYLVERT_X86
#include <tmmintrin.h>
#endif

namespace sylvert::converter {

void mark_syllable_ends_plain(const char* text, std::size_t size, std::uint8_t* marks) noexcept {
  for (std::size_t at = 0; at < size; at += 8) {
    std::uint8_t found = 0;
    for (std::size_t i = 0; i < 8 && at + i < size; ++i)
      found |= static_cast<std::uint8_t>(ends_syllable(text[at + i]) ? 1u << i : 0u);
    marks[at / 8] = found;
  }
}

#if SYLVERT_X86
namespace {

// The ends by their two halves: each high half that an end has gets a bit of its own, and
// a byte ends a syllable when the table of its low half has the bit of its high half. "/"
// is 2F: high half 2, whose bit (that of " ", "(", ")" and "," too) is in the entry for F.
struct half_tables {
  std::array<std::uint8_t, 16> low{}, high{};
};
constexpr half_tables end_halves = [] {
  half_tables tables;
  unsigned bits = 0;
  for (const char end : syllable_end_characters) {
    const auto byte = static_cast<unsigned char>(end);
    if (tables.high[byte >> 4] == 0)
      tables.high[byte >> 4] = static_cast<std::uint8_t>(1u << bits++);
    tables.low[byte & 0x0F] |= tables.high[byte >> 4];
  }
  return tables;
}();
constexpr bool halves_are_exact = [] {
  for (unsigned byte = 0; byte < 256; ++byte)
    if (((end_halves.low[byte & 0x0F] & end_halves.high[byte >> 4]) != 0) !=
        ends_syllable(static_cast<char>(byte)))
      return false;
  return true;
}();
static_assert(halves_are_exact, "the ends need more than eight high halves");

// Sixteen bytes at a time: the two halves of each byte look up their tables in one
// shuffle each, where comparing with each of the eight ends took sixteen instructions
// (the converter alone on 90 MB held in memory: 0.1733 s before, 0.1708 s after on the
// generated corpus, 0.2343 s and 0.2268 s on real text).
__attribute__((target("ssse3"))) void mark_syllable_ends_ssse3(const char* text, std::size_t size,
                                                               std::uint8_t* marks) noexcept {
  const __m128i low_table =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(end_halves.low.data()));
  const __m128i high_table =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(end_halves.high.data()));
  const __m128i low_half = _mm_set1_epi8(0x0F);
  const __m128i zero = _mm_setzero_si128();
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i lows = _mm_shuffle_epi8(low_table, _mm_and_si128(bytes, low_half));
    const __m128i highs =
        _mm_shuffle_epi8(high_table, _mm_and_si128(_mm_srli_epi16(bytes, 4), low_half));
    const __m128i none = _mm_cmpeq_epi8(_mm_and_si128(lows, highs), zero);
    const auto found = static_cast<std::uint16_t>(~_mm_movemask_epi8(none));
    marks[at / 8] = static_cast<std::uint8_t>(found);
    marks[at / 8 + 1] = static_cast<std::uint8_t>(found >> 8);
  }
  mark_syllable_ends_plain(text + at, size - at, marks + at / 8);
}

} // namespace
#endif

void mark_syllable_ends(const char* text, std::size_t size, std::uint8_t* marks) noexcept {
#if SYLVERT_X86
  if (common::simd_level_in_use() >= common::simd_level::ssse3)
    return mark_syllable_ends_ssse3(text, size, marks);
#endif
  mark_syllable_ends_plain(text, size, marks);
}

} // namespace sylvert::converter
