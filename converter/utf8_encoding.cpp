// SPDX-License-Identifier: Apache-2.0
#include "converter/utf8_encoding.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if SYLVERT_X86
#include <immintrin.h>
#endif

namespace sylvert::converter {

namespace {

// The three bytes of each character of the Tibetan block by its low byte, as a word whose
// first byte is lowest; a word written whole, of which the fourth byte is overwritten by
// what follows, costs one store instead of three.
constexpr std::array<std::uint32_t, 256> tibetan_utf8 = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t low = 0; low < 256; ++low) {
    const std::uint32_t unit = 0x0F00 | low;
    table[low] =
        (0xE0 | unit >> 12) | (0x80 | ((unit >> 6) & 0x3F)) << 8 | (0x80 | (unit & 0x3F)) << 16;
  }
  return table;
}();

} // namespace

#if SYLVERT_X86
// Eight units at a time while all eight are Tibetan: the second bytes (BC to BF, from the
// top two bits of the low byte) and the third bytes (80 to BF, from its other six) are made
// in 16-bit lanes, packed into one vector, and spread with E0 before each unit by two
// shuffles into the 24 bytes. Where the eight are not all Tibetan, the Tibetan ones before
// the first other are taken so, and the others before the next Tibetan one take the plain
// path.
__attribute__((target("ssse3"))) char* encode_utf8_ssse3(const char16_t* units, std::size_t from,
                                                         std::size_t to, std::size_t size, bool lf,
                                                         char* out) noexcept {
  const __m128i high_bytes = _mm_set1_epi16(static_cast<short>(0xFF00));
  const __m128i tibetan = _mm_set1_epi16(0x0F00);
  const __m128i two_bits = _mm_set1_epi16(0x0003);
  const __m128i six_bits = _mm_set1_epi16(0x003F);
  const __m128i second_mark = _mm_set1_epi16(0x00BC);
  const __m128i third_mark = _mm_set1_epi16(0x0080);
  // Output bytes 0 to 15: units 0 to 4 and the E0 of unit 5; bytes 16 to 23: the rest.
  // In the packed vector, byte i is the second byte of unit i and byte 8 + i its third.
  const __m128i spread_first =
      _mm_setr_epi8(-1, 0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1);
  const __m128i spread_second =
      _mm_setr_epi8(5, 13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1);
  const auto e0 = static_cast<char>(0xE0);
  const __m128i leads_first = _mm_setr_epi8(e0, 0, 0, e0, 0, 0, e0, 0, 0, e0, 0, 0, e0, 0, 0, e0);
  const __m128i leads_second = _mm_setr_epi8(0, 0, e0, 0, 0, e0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  while (to - from >= 8) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + from));
    const __m128i in_block = _mm_cmpeq_epi16(_mm_and_si128(eight, high_bytes), tibetan);
    // Two bits a unit: both set where it is Tibetan.
    const auto tibetan_bits = static_cast<unsigned>(_mm_movemask_epi8(in_block));
    if ((tibetan_bits & 1) == 0) {
      // The units before the first Tibetan one, by the plain path: with the last one's
      // partner if they end in the first unit of a pair, which is then not the last unit
      // before to.
      std::size_t taken = static_cast<std::size_t>(std::countr_zero(tibetan_bits | 0x10000)) / 2;
      taken += is_high_surrogate(units[from + taken - 1]) ? 1 : 0;
      out = encode_utf8_plain(units, from, from + taken, size, lf, out);
      from += taken;
      continue;
    }
    const __m128i second =
        _mm_or_si128(_mm_and_si128(_mm_srli_epi16(eight, 6), two_bits), second_mark);
    const __m128i third = _mm_or_si128(_mm_and_si128(eight, six_bits), third_mark);
    const __m128i packed = _mm_packus_epi16(second, third);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_shuffle_epi8(packed, spread_first), leads_first));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16),
                     _mm_or_si128(_mm_shuffle_epi8(packed, spread_second), leads_second));
    if (tibetan_bits == 0xFFFF) [[likely]] {
      out += 24;
      from += 8;
      continue;
    }
    // Of eight not all Tibetan, the bytes of those before the first other are kept (the
    // 24 bytes stay within the room of the eight), and the next eight begin at the other:
    // so a space or a line end among the Tibetan (a shad and a space, "stobs/ phyag")
    // costs one unit of the plain path, not eight.
    const auto kept = static_cast<std::size_t>(std::countr_one(tibetan_bits)) / 2;
    out += 3 * kept;
    from += kept;
    // A lone ASCII unit there, as Extended Wylie writes the space after a shad, is its
    // own byte, without the plain path (124.4 M instructions against 126.0 M with --ewts
    // on 3 MB of real text).
    if (const char16_t other = units[from]; other < 0x80 && other != u'\r' && other != u'\n') {
      *out++ = static_cast<char>(other);
      ++from;
    }
  }
  return encode_utf8_plain(units, from, to, size, lf, out);
}

// Sixteen units of any kind at a time: each unit's one, two or three bytes are made in a
// 32-bit lane, first byte lowest, and the bytes kept (none for a CR left out before an LF,
// two for an LF written CR LF) are packed together by one compress and written by one
// masked store. So a line end or a report's bytes among the Tibetan cost nothing more,
// where the SSSE3 path takes eight units around each of them unit by unit (11.5 % of its
// steps on real text).
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi2"))) char*
encode_utf8_avx512(const char16_t* units, std::size_t from, std::size_t to, std::size_t size,
                   bool lf, char* out) noexcept {
  // The unmasked forms of the widening and the shifts pass GCC 12 an undefined vector, of
  // which it warns; these, with every lane set, are the same instructions.
  constexpr __mmask16 all = 0xFFFF;
  const __m512i six_bits = _mm512_set1_epi32(0x3F);
  const __m512i continuation = _mm512_set1_epi32(0x80);
  while (to - from >= 16) {
    const __m512i unit = _mm512_maskz_cvtepu16_epi32(
        all, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + from)));
    if (_mm512_cmplt_epu32_mask(_mm512_sub_epi32(unit, _mm512_set1_epi32(0xD800)),
                                _mm512_set1_epi32(0x800)) != 0) [[unlikely]] {
      // A surrogate pair among them: these sixteen, and a partner after them, unit by unit.
      const std::size_t taken = is_high_surrogate(units[from + 15]) ? 17 : 16;
      out = encode_utf8_plain(units, from, from + taken, size, lf, out);
      from += taken;
      continue;
    }
    const __mmask16 one_byte = _mm512_cmplt_epu32_mask(unit, _mm512_set1_epi32(0x80));
    const __mmask16 two_bytes = _mm512_cmplt_epu32_mask(unit, _mm512_set1_epi32(0x800));
    const __m512i last = _mm512_maskz_slli_epi32(
        all, _mm512_or_si512(_mm512_and_si512(unit, six_bits), continuation), 16);
    const __m512i middle = _mm512_maskz_slli_epi32(
        all,
        _mm512_or_si512(_mm512_and_si512(_mm512_maskz_srli_epi32(all, unit, 6), six_bits),
                        continuation),
        8);
    __m512i bytes = _mm512_or_si512(
        _mm512_or_si512(_mm512_maskz_srli_epi32(all, unit, 12), _mm512_set1_epi32(0xE0)),
        _mm512_or_si512(middle, last));
    bytes =
        _mm512_mask_mov_epi32(bytes, two_bytes,
                              _mm512_or_si512(_mm512_or_si512(_mm512_maskz_srli_epi32(all, unit, 6),
                                                              _mm512_set1_epi32(0xC0)),
                                              _mm512_maskz_srli_epi32(all, last, 8)));
    bytes = _mm512_mask_mov_epi32(bytes, one_byte, unit);
    __m512i kept =
        _mm512_mask_mov_epi32(_mm512_set1_epi32(0x00FFFFFF), two_bytes, _mm512_set1_epi32(0xFFFF));
    kept = _mm512_mask_mov_epi32(kept, one_byte, _mm512_set1_epi32(0xFF));
    if (lf) {
      // The unit after each: the next fifteen of these, then the one after them, if any.
      const int after = from + 16 < size ? units[from + 16] : 0;
      const __m512i next = _mm512_maskz_alignr_epi32(all, _mm512_set1_epi32(after), unit, 1);
      const __mmask16 dropped = _mm512_mask_cmpeq_epi32_mask(
          _mm512_cmpeq_epi32_mask(unit, _mm512_set1_epi32('\r')), next, _mm512_set1_epi32('\n'));
      kept = _mm512_maskz_mov_epi32(static_cast<__mmask16>(~dropped), kept);
    } else {
      // The unit before each: the one before them, if any, then the first fifteen of these.
      const int before = from > 0 ? units[from - 1] : 0;
      const __m512i previous = _mm512_maskz_alignr_epi32(all, unit, _mm512_set1_epi32(before), 15);
      const __mmask16 bare =
          _mm512_mask_cmpneq_epi32_mask(_mm512_cmpeq_epi32_mask(unit, _mm512_set1_epi32('\n')),
                                        previous, _mm512_set1_epi32('\r'));
      bytes = _mm512_mask_mov_epi32(bytes, bare, _mm512_set1_epi32('\r' | '\n' << 8));
      kept = _mm512_mask_mov_epi32(kept, bare, _mm512_set1_epi32(0xFFFF));
    }
    const __mmask64 bytes_kept = _mm512_test_epi8_mask(kept, kept);
    const auto count = static_cast<unsigned>(std::popcount(bytes_kept));
    _mm512_mask_storeu_epi8(out, _bzhi_u64(~std::uint64_t{0}, count),
                            _mm512_maskz_compress_epi8(bytes_kept, bytes));
    out += count;
    from += 16;
  }
  return encode_utf8_ssse3(units, from, to, size, lf, out);
}
#endif

char* encode_utf8_plain(const char16_t* units, std::size_t from, std::size_t to, std::size_t size,
                        bool lf, char* out) noexcept {
  for (std::size_t i = from; i < to; ++i) {
    const char32_t unit = units[i];
    if (unit >> 8 == 0x0F) {
      std::uint32_t word = tibetan_utf8[unit & 0xFF];
      if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap32(word);
      std::memcpy(out, &word, sizeof word);
      out += 3;
    } else if (is_high_surrogate(static_cast<char16_t>(unit))) {
      const char32_t c = 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00);
      out[0] = static_cast<char>(0xF0 | (c >> 18));
      out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out[3] = static_cast<char>(0x80 | (c & 0x3F));
      out += 4;
    } else if (unit >= 0x800) {
      out[0] = static_cast<char>(0xE0 | (unit >> 12));
      out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (unit & 0x3F));
      out += 3;
    } else if (unit < 0x80) {
      if (unit == u'\r' && lf && i + 1 < size && units[i + 1] == u'\n')
        continue;
      if (unit == u'\n' && !lf && (i == 0 || units[i - 1] != u'\r'))
        *out++ = '\r';
      *out++ = static_cast<char>(unit);
    } else {
      out[0] = static_cast<char>(0xC0 | (unit >> 6));
      out[1] = static_cast<char>(0x80 | (unit & 0x3F));
      out += 2;
    }
  }
  return out;
}

char* encode_utf8(const char16_t* units, std::size_t from, std::size_t to, std::size_t size,
                  bool lf, char* out) noexcept {
#if SYLVERT_X86
  const common::simd_level level = common::simd_level_in_use();
  if (level >= common::simd_level::avx512)
    return encode_utf8_avx512(units, from, to, size, lf, out);
  if (level >= common::simd_level::ssse3)
    return encode_utf8_ssse3(units, from, to, size, lf, out);
#endif
  return encode_utf8_plain(units, from, to, size, lf, out);
}

} // namespace sylvert::converter
