// SPDX-License-Identifier: Apache-2.0
#include "common/text_input.hpp"

#include <algorithm>

namespace sylvert::common {

std::size_t read_bytes(text_input& input, char* buffer, std::size_t capacity) {
  capacity = std::min(capacity, input.read_limit);
  while (!input.ended) {
    const std::size_t got = std::fread(buffer, 1, capacity, input.stream);
    // fread comes back short only at end of file or on an error; ferror tells which.
    if (got < capacity) {
      input.ended = true;
      input.failed = std::ferror(input.stream) != 0;
    }
    // A short last block is still delivered, even after an error; the next call returns 0 without
    // reading the stream.
    if (got > 0)
      return got;
  }
  return 0;
}

} // namespace sylvert::common
