// SPDX-License-Identifier: Apache-2.0
#pragma once
// Text as both programs read it, whatever delivers it (a file, a pipe, chunks handed to
// the library): a UTF-8 byte-order mark (EF BB BF) at the very start is skipped, a CR
// directly before an LF is dropped (also when the pair falls across two chunks), and a
// byte 0x1A ends the text. Every other byte, NUL included, is delivered as it is.

#include <array>
#include <cstddef>
#include <cstdint>

namespace sylvert::common {

struct text_filter {
  // Bytes held back from the end of the last chunk, to be decided by what follows: a CR,
  // or the first one or two bytes of the text while they may still begin a byte-order
  // mark.
  std::array<char, 2> held{};
  std::uint8_t held_size = 0;
  bool at_start = true; // no byte of text has been delivered yet
  bool ended = false;   // a 0x1A has ended the text; nothing after it counts
};

// The most bytes a filter holds back between two chunks.
inline constexpr std::size_t most_held_bytes = 2;

// Puts the held bytes at dest and returns their count. The caller then places the next
// chunk right after them and filters the whole.
std::size_t restore_held(text_filter& filter, char* dest) noexcept;

// Filters buffer[0, size) in place and returns the size of the text it leaves. With last,
// no more input follows, and nothing is held back.
std::size_t filter_text(text_filter& filter, char* buffer, std::size_t size, bool last) noexcept;

} // namespace sylvert::common
