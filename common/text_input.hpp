// SPDX-License-Identifier: Apache-2.0
#pragma once
// Block reads from a stream, for the programs: what they read goes to a conversion, which
// reads it as text.

#include <cstddef>
#include <cstdio>

namespace sylvert::common {

struct text_input {
  std::FILE* stream = nullptr;
  bool ended = false;  // end of file or a read error has been reached
  bool failed = false; // a read error ended the input
  // The most bytes one read delivers; tests make it tiny to prove that the size of the
  // reads never changes the result.
  std::size_t read_limit = static_cast<std::size_t>(-1);
};

// Fills buffer with 1 to capacity bytes and returns their count; returns 0 only once the
// input has ended.
std::size_t read_bytes(text_input& input, char* buffer, std::size_t capacity);

// read_bytes for a reader that takes a plain function and a user pointer to a text_input.
inline std::size_t read_from_input(void* input, char* buffer, std::size_t capacity) {
  return read_bytes(*static_cast<text_input*>(input), buffer, capacity);
}

} // namespace sylvert::common
