// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a byte of a text stands as a line and a column, for text that passes by in
// blocks: the cursor counts the line feeds of each block once, so that a report can say
// where it stands without the text before it being kept.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string.h> // memrchr, a GNU extension

namespace sylvert::common {

// The number of line feeds in [begin, end). Sixteen bytes a turn, as vector lanes (a GCC
// and Clang extension, SSE2 on x86-64): a loop over single bytes, as std::count compiles
// at -O2, costs three instructions a byte, which showed as a tenth of the converter's time.
inline std::uint64_t count_line_feeds(const char* begin, const char* end) noexcept {
  using lanes = unsigned char __attribute__((vector_size(16)));
  std::uint64_t count = 0;
  while (end - begin >= 16) {
    // Each lane counts up to 255 matches before the lanes are added up.
    lanes sums{};
    const char* const stop = begin + std::min<std::ptrdiff_t>((end - begin) / 16, 255) * 16;
    for (; begin < stop; begin += 16) {
      lanes bytes;
      std::memcpy(&bytes, begin, sizeof bytes);
      sums -= (bytes == '\n'); // a match is all ones, -1
    }
    for (int i = 0; i < 16; ++i)
      count += sums[i];
  }
  for (; begin < end; ++begin)
    count += *begin == '\n' ? 1 : 0;
  return count;
}

// The characters in [begin, end): the bytes that begin one, every byte but the UTF-8
// continuation bytes 0x80 to 0xBF ("ཀ" is one, E0 BD 80). A byte of no UTF-8 counts
// as a character of its own.
inline std::uint64_t count_characters(const char* begin, const char* end) noexcept {
  std::uint64_t count = 0;
  for (; begin < end; ++begin) // a loop the compiler turns into vector instructions
    count += static_cast<signed char>(*begin) >= -64 ? 1 : 0;
  return count;
}

struct line_column {
  std::uint64_t line;   // 1-based, counting line feeds
  std::uint64_t column; // 1-based, in characters (code points)
};

struct line_cursor {
  std::uint64_t offset = 0;     // the lines of the text before this offset are counted
  std::uint64_t line = 1;       // the line of the byte at offset
  std::uint64_t line_start = 0; // the offset of that line's first byte
  std::uint64_t characters = 0; // the characters of that line before offset

  // Counts the line feeds up to offset to. block holds the text from offset block_offset
  // on, which must not lie after the cursor's offset, and reaches at least to to.
  void advance(const char* block, std::uint64_t block_offset, std::uint64_t to) noexcept {
    if (to <= offset)
      return;
    const char* from = block + (offset - block_offset);
    const char* end = block + (to - block_offset);
    // One counting pass; a memchr per line would be a call every few dozen bytes.
    line += count_line_feeds(from, end);
    const void* last = memrchr(from, '\n', static_cast<std::size_t>(end - from));
    if (last != nullptr) {
      line_start =
          block_offset + static_cast<std::uint64_t>(static_cast<const char*>(last) - block) + 1;
      // Only the end of the block, after its last line feed, is counted for the column.
      characters = count_characters(static_cast<const char*>(last) + 1, end);
    } else {
      characters += count_characters(from, end);
    }
    offset = to;
  }

  // The line and column of the byte at offset at, which must not lie before the cursor's
  // line. A byte before the cursor on its line (a report inside a syllable after one that
  // reached its end: no syllable holds a line end) is counted back from the cursor, and
  // block must then hold the bytes up to the cursor's offset.
  line_column locate(const char* block, std::uint64_t block_offset, std::uint64_t at) noexcept {
    if (at < offset)
      return {line,
              characters + 1 -
                  count_characters(block + (at - block_offset), block + (offset - block_offset))};
    advance(block, block_offset, at);
    return {line, characters + 1};
  }
};

} // namespace sylvert::common
