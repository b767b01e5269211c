// SPDX-License-Identifier: Apache-2.0
#pragma once
// The converter's UTF-16 code units as UTF-8. Nearly every unit it writes is a character
// of the Tibetan block, U+0F00 to U+0FFF, whose UTF-8 form is E0 and two bytes made from
// the low byte: U+0F40 is E0 BD 80. So there are three paths: a plain one, unit by unit,
// one that takes eight Tibetan characters at a time (SSSE3), and one that takes sixteen
// units of any kind (AVX-512), chosen by the level in use; the tests compare each that
// level runs with the plain one.
//
// A character beyond U+FFFF, which the converter copies from text read as UTF-8, is a
// surrogate pair of units and four bytes of UTF-8; the vector paths leave the units around
// a pair to the plain one.
//
// The converter writes every line end as CR LF, and no other CR stands directly before an
// LF among its units; the frames of the reports written into the text are LF alone, as
// sylvert3 writes them in UTF-16. So in LF form a CR directly before an LF is left out, and
// in CR LF form an LF with no CR directly before it is written CR LF: either form has one
// kind of line end throughout.

#include "common/simd_level.hpp"

#include <cstddef>

namespace sylvert::converter {

// The first unit of a surrogate pair.
constexpr bool is_high_surrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit < 0xDC00; }

// Encodes units[from, to) into out, which has room for three bytes a unit and one more;
// units[to], where to < size, and units[from - 1], where from > 0, are looked at for the
// CR LF rules. No surrogate pair may be cut by from or to. Returns the end of the bytes
// written.
char* encode_utf8_plain(const char16_t* units, std::size_t from, std::size_t to, std::size_t size,
                        bool lf, char* out) noexcept;
// The same bytes, by the fastest path of the level in use (common/simd_level.hpp).
char* encode_utf8(const char16_t* units, std::size_t from, std::size_t to, std::size_t size,
                  bool lf, char* out) noexcept;

#if SYLVERT_X86
// The vector paths, for the levels ssse3 and avx512.
char* encode_utf8_ssse3(const char16_t* units, std::size_t from, std::size_t to, std::size_t size,
                        bool lf, char* out) noexcept;
char* encode_utf8_avx512(const char16_t* units, std::size_t from, std::size_t to, std::size_t size,
                         bool lf, char* out) noexcept;
#endif

} // namespace sylvert::converter
