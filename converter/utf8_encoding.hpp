// SPDX-License-Identifier: Apache-2.0
#pragma once
// The converter's UTF-16 code units as UTF-8. Nearly every unit it writes is a character
// of the Tibetan block, U+0F00 to U+0FFF, whose UTF-8 form is E0 and two bytes made from
// the low byte: U+0F40 is E0 BD 80. So there are two paths: a plain one, unit by unit,
// and one that takes eight Tibetan characters at a time (SSSE3, chosen at run time where
// the processor has it), which the tests compare with the plain one.
//
// In LF form, a CR directly before an LF is left out: the converter writes every line end
// as CR LF, and no other CR stands directly before an LF among its units.

#include <cstddef>

namespace sylvert::converter {

// Encodes units[from, to) into out, which has room for three bytes a unit and one more;
// units[to], where to < size, is looked at for the CR LF rule. Returns the end of the
// bytes written.
char* encode_utf8_plain(const char16_t* units, std::size_t from, std::size_t to, std::size_t size,
                        bool lf, char* out) noexcept;
// The same bytes, by the faster path where the processor has one.
char* encode_utf8(const char16_t* units, std::size_t from, std::size_t to, std::size_t size,
                  bool lf, char* out) noexcept;

} // namespace sylvert::converter
