// SPDX-License-Identifier: Apache-2.0
#include "converter/output_encoding.hpp"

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
  std::array<char, 3 * 4096> bytes;
  std::size_t filled = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char32_t unit = units[i];
    if (unit == u'\r' && format == output_format::utf8_lf && i + 1 < size && units[i + 1] == u'\n')
      continue;
    if (unit < 0x80) {
      bytes[filled++] = static_cast<char>(unit);
    } else if (unit < 0x800) {
      bytes[filled++] = static_cast<char>(0xC0 | (unit >> 6));
      bytes[filled++] = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      bytes[filled++] = static_cast<char>(0xE0 | (unit >> 12));
      bytes[filled++] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      bytes[filled++] = static_cast<char>(0x80 | (unit & 0x3F));
    }
    if (bytes.size() - filled < 3) {
      sink(bytes.data(), filled);
      filled = 0;
    }
  }
  if (filled > 0)
    sink(bytes.data(), filled);
}

} // namespace sylvert::converter
