// SPDX-License-Identifier: Apache-2.0
#include "converter/output_encoding.hpp"

#include <algorithm>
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
  // The converter writes every line end as CR LF, and no other CR stands directly before
  // an LF among its units: a report text has no CR of its own, and a CR of the input that
  // is written back as input text before a line end is followed by that line end's CR.
  // So in LF form, a CR before an LF is the line end's and is left out. Both units of a
  // line end are always in the same block.
  // A part of 4,096 units takes at most three bytes a unit, so the buffer needs no check
  // inside the loop; Tibetan letters, three bytes each, come first.
  constexpr std::size_t part = 4096;
  std::array<char, 3 * part> bytes;
  const bool lf = format == output_format::utf8_lf;
  for (std::size_t from = 0; from < size; from += part) {
    const std::size_t to = std::min(size, from + part);
    char* out = bytes.data();
    for (std::size_t i = from; i < to; ++i) {
      const char32_t unit = units[i];
      if (unit >= 0x800) {
        out[0] = static_cast<char>(0xE0 | (unit >> 12));
        out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (unit & 0x3F));
        out += 3;
      } else if (unit < 0x80) {
        if (unit == u'\r' && lf && i + 1 < size && units[i + 1] == u'\n')
          continue;
        *out++ = static_cast<char>(unit);
      } else {
        out[0] = static_cast<char>(0xC0 | (unit >> 6));
        out[1] = static_cast<char>(0x80 | (unit & 0x3F));
        out += 2;
      }
    }
    sink(bytes.data(), static_cast<std::size_t>(out - bytes.data()));
  }
}

} // namespace sylvert::converter
