// SPDX-License-Identifier: Apache-2.0
#pragma once
// The converter's output is built as UTF-16 code units. A code_buffer is a fixed buffer of
// them that lives for the whole run; pieces are appended and the owner writes it out as
// UTF-16LE when it is nearly full.

#include <array>
#include <cstddef>
#include <string_view>

namespace sylvert::converter {

struct code_buffer {
  // 256 KB of output: the kernel spends less per byte on few large writes than on many
  // small ones.
  static constexpr std::size_t capacity = std::size_t{1} << 17;

  std::array<char16_t, capacity> units;
  std::size_t size = 0;

  void append(char16_t unit) noexcept { units[size++] = unit; }
  void append(std::u16string_view text) noexcept {
    for (const char16_t unit : text)
      units[size++] = unit;
  }
  // An ASCII character (digit, bracket, space, message byte) as its own code unit.
  void append_byte(char byte) noexcept { units[size++] = static_cast<unsigned char>(byte); }
  void clear() noexcept { size = 0; }
  std::u16string_view view() const noexcept { return {units.data(), size}; }
};

} // namespace sylvert::converter
