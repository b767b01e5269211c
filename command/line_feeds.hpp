// SPDX-License-Identifier: Apache-2.0
#pragma once
// Counting the lines of a text, for the places of the command's reports.

#include <cstddef>

namespace sylvert::command {

// The line feeds in [data, data + size). A plain compare-and-add that the compiler turns
// into vector compares, over blocks short enough for a 32-bit count: about twice as fast
// as a memchr a line on text of 90-byte lines.
inline std::size_t count_line_feeds(const char* data, std::size_t size) {
  constexpr std::size_t block = 4096;
  std::size_t count = 0;
  while (size > 0) {
    const std::size_t part = size < block ? size : block;
    unsigned in_part = 0;
    for (std::size_t at = 0; at < part; ++at)
      in_part += data[at] == '\n';
    count += in_part;
    data += part;
    size -= part;
  }
  return count;
}

} // namespace sylvert::command
