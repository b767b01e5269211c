// SPDX-License-Identifier: Apache-2.0
#include "normaliser/shad_space_window.hpp"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sylvert::normaliser {

namespace {

// Bit i: text[i] is the byte, for the 64 bytes at text.
struct byte_masks {
  std::uint64_t slash = 0;
  std::uint64_t space = 0;
  std::uint64_t escape = 0;
};

byte_masks masks_of(const char* text) noexcept {
  byte_masks masks;
#if defined(__SSE2__)
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i escape = _mm_set1_epi8('\\');
  for (std::size_t i = 0; i < window_size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const auto bits = [&](__m128i of) {
      return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, of)))}
             << i;
    };
    masks.slash |= bits(slash);
    masks.space |= bits(space);
    masks.escape |= bits(escape);
  }
#else
  for (std::size_t i = 0; i < window_size; ++i) {
    masks.slash |= std::uint64_t{text[i] == '/'} << i;
    masks.space |= std::uint64_t{text[i] == ' '} << i;
    masks.escape |= std::uint64_t{text[i] == '\\'} << i;
  }
#endif
  return masks;
}

} // namespace

void join_shad_spaces(const char* text, std::size_t count, pair_window& window) noexcept {
  const byte_masks masks = masks_of(text);
  // Bit i: text[i + 1] is a space. Where a space follows it too, the first space is a
  // step (a run of spaces is one tsheg), and the "/" before it stays a step.
  const std::uint64_t space_after = masks.space >> 1;
  // The "/" and its space in the first count positions: i + 1 below count (so the space
  // is never text[64]).
  const std::uint64_t within = count >= 2 ? ~std::uint64_t{0} >> (window_size + 1 - count) : 0;
  std::uint64_t joined = masks.slash & space_after & window.step & ~(window.step >> 1) &
                         ~(masks.escape << 1) & ~(window.two << 1) & within;
  window.step &= ~joined;
  for (; joined != 0; joined &= joined - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(joined));
    window.bytes[i] = ',';
    window.bytes[i + 1] = ' ';
  }
}

} // namespace sylvert::normaliser
