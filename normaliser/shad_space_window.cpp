// SPDX-License-Identifier: Apache-2.0
#include "normaliser/shad_space_window.hpp"

#include "common/simd_level.hpp"

#include <bit>
#include <cstdint>

#if SYLVERT_X86
#include <immintrin.h>
#endif

namespace sylvert::normaliser {

namespace {

// The steps that may be a "/" before its one space: i + 1 below count (so the space is
// never text[64]). Where the space is a step too, a space follows it (a run of spaces is
// one tsheg), and the "/" before it stays a step.
std::uint64_t shad_candidates(std::size_t count, const pair_window& window) noexcept {
  const std::uint64_t within = count >= 2 ? ~std::uint64_t{0} >> (window_size + 1 - count) : 0;
  return window.step & ~(window.step >> 1) & ~(window.two << 1) & within;
}

} // namespace

void join_shad_spaces_plain(const char* text, std::size_t count, pair_window& window) noexcept {
  // Each step looked at in turn: they are few (a shad every 25 bytes or so, and little
  // else).
  for (std::uint64_t candidates = shad_candidates(count, window); candidates != 0;
       candidates &= candidates - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(candidates));
    // A "\" before the "/" could have taken it as an escape ("\/ "). At the window's first
    // position none did: the window starts after the steps before it.
    if (text[i] == '/' && text[i + 1] == ' ' && (i == 0 || text[i - 1] != '\\')) {
      window.step &= ~(std::uint64_t{1} << i);
      window.bytes[i] = ',';
      window.bytes[i + 1] = ' ';
    }
  }
}

#if SYLVERT_X86

namespace {

// The bytes of a 16-bit mask as a vector, 0xFF where its bit is set.
__attribute__((target("ssse3"))) __m128i mask_bytes(unsigned bits) noexcept {
  const __m128i spread =
      _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(bits)),
                       _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
  const __m128i bit = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  return _mm_cmpeq_epi8(_mm_and_si128(spread, bit), bit);
}

// The same with no branch on the text: the "/", " " and "\" of the 64 bytes found by
// compares, the shads joined by masks, and the window's bytes blended. The loop above
// mispredicts its end about once a window, as the shads fall; this has no such branch,
// though more instructions (8.2 M against 2.2 M on 3 MB of real text). The look-up and
// the joining of every window of 20 MB of real text, best of 5: 10.3 ms against 12.0 ms
// with the loop.
__attribute__((target("ssse3"))) void join_shad_spaces_ssse3(const char* text, std::size_t count,
                                                             pair_window& window) noexcept {
  const std::uint64_t candidates = shad_candidates(count, window);
  std::uint64_t slashes = 0, spaces = 0, escapes = 0;
  for (std::size_t k = 0; k < window_size / 16; ++k) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * k));
    const auto bits = [&](char c) {
      return std::uint64_t{static_cast<std::uint16_t>(
                 _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(c))))}
             << (16 * k);
    };
    slashes |= bits('/');
    spaces |= bits(' ');
    escapes |= bits('\\');
  }
  const std::uint64_t shads = candidates & slashes & (spaces >> 1) & ~(escapes << 1);
  window.step &= ~shads;
  __m128i before = _mm_setzero_si128(); // the shads of the chunk before
  for (std::size_t k = 0; k < window_size / 16; ++k) {
    const __m128i shad = mask_bytes(static_cast<unsigned>(shads >> (16 * k)) & 0xFFFF);
    // The shads and the spaces after them, one byte on: across chunks too.
    const __m128i both = _mm_or_si128(shad, _mm_alignr_epi8(shad, before, 15));
    before = shad;
    auto* at = reinterpret_cast<__m128i*>(window.bytes.data() + 16 * k);
    // "," at the shads, " " at the spaces after them: the bytes of both are ' ' and ','
    // differs from ' ' by 0x0C.
    const __m128i written = _mm_or_si128(_mm_and_si128(both, _mm_set1_epi8(' ')),
                                         _mm_and_si128(shad, _mm_set1_epi8(',' ^ ' ')));
    _mm_store_si128(at, _mm_or_si128(_mm_andnot_si128(both, _mm_load_si128(at)), written));
  }
}

} // namespace

#endif

shad_space_join fastest_shad_space_join() noexcept {
#if SYLVERT_X86
  if (common::simd_level_in_use() >= common::simd_level::ssse3)
    return &join_shad_spaces_ssse3;
#endif
  return &join_shad_spaces_plain;
}

} // namespace sylvert::normaliser
