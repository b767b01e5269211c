// SPDX-License-Identifier: Apache-2.0
#include "converter/output_encoding.hpp"

#include "converter/utf8_encoding.hpp"

#include <algorithm>
#include <array>
#include <bit>

namespace sylvert::converter {

void write_encoded(output_format format, char16_t* units, std::size_t size,
                   const common::byte_sink& sink) {
  if (size == 0)
    return;
  if (format == output_format::utf16le) {
    if constexpr (std::endian::native == std::endian::big) {
      for (std::size_t i = 0; i < size; ++i)
        units[i] = static_cast<char16_t>((units[i] >> 8) | (units[i] << 8));
    }
    sink(reinterpret_cast<const char*>(units), size * sizeof(char16_t));
    return;
  }
  // A part of 4,096 units, or one more to keep a surrogate pair whole, takes at most three
  // bytes a unit, so the buffer needs no check inside the loop. Both units of a line end
  // are always in the same block.
  constexpr std::size_t part = 4096;
  std::array<char, 3 * (part + 1) + 1> bytes; // and the fourth byte of the last word
  const bool lf = format == output_format::utf8_lf;
  for (std::size_t from = 0, to = 0; from < size; from = to) {
    to = std::min(size, from + part);
    if (to < size && is_high_surrogate(units[to - 1]))
      ++to;
    char* const out = encode_utf8(units, from, to, size, lf, bytes.data());
    sink(bytes.data(), static_cast<std::size_t>(out - bytes.data()));
  }
}

} // namespace sylvert::converter
