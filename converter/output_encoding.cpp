// SPDX-License-Identifier: Apache-2.0
#include "converter/output_encoding.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace sylvert::converter {

namespace {

// The three UTF-8 bytes of each character of the Tibetan block, U+0F00 to U+0FFF, by its
// low byte, as a word whose first byte is lowest: nearly every unit the converter writes
// is one of them, and a word written whole, of which the fourth byte is overwritten by
// what follows, costs one store instead of three. U+0F40 is E0 BD 80.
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
  std::array<char, 3 * part + 1> bytes; // and the fourth byte of the last word
  const bool lf = format == output_format::utf8_lf;
  const char16_t* const units_end = units + size;
  for (const char16_t* in = units; in != units_end;) {
    const char16_t* const part_end = in + std::min<std::size_t>(part, units_end - in);
    char* out = bytes.data();
    while (in != part_end) {
      // Four Tibetan characters at once, where the next four units are all of the block:
      // their twelve bytes are put together in two words.
      std::uint64_t four;
      if constexpr (std::endian::native == std::endian::little) {
        if (part_end - in >= 4) {
          std::memcpy(&four, in, sizeof four);
          if ((four & 0xFF00FF00FF00FF00u) == 0x0F000F000F000F00u) {
            const std::uint64_t first = tibetan_utf8[four & 0xFF];
            const std::uint64_t second = tibetan_utf8[(four >> 16) & 0xFF];
            const std::uint64_t third = tibetan_utf8[(four >> 32) & 0xFF];
            const std::uint32_t fourth = tibetan_utf8[(four >> 48) & 0xFF];
            const std::uint64_t low = first | second << 24 | third << 48;
            const auto high = static_cast<std::uint32_t>(third >> 16 | fourth << 8);
            std::memcpy(out, &low, sizeof low);
            std::memcpy(out + 8, &high, sizeof high);
            out += 12;
            in += 4;
            continue;
          }
        }
      }
      const char32_t unit = *in++;
      if (unit >> 8 == 0x0F) [[likely]] {
        std::uint32_t word = tibetan_utf8[unit & 0xFF];
        if constexpr (std::endian::native == std::endian::big)
          word = __builtin_bswap32(word);
        std::memcpy(out, &word, sizeof word);
        out += 3;
      } else if (unit >= 0x800) {
        out[0] = static_cast<char>(0xE0 | (unit >> 12));
        out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (unit & 0x3F));
        out += 3;
      } else if (unit < 0x80) {
        if (unit == u'\r' && lf && in != units_end && *in == u'\n')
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
