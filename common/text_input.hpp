#pragma once
// Block reads that deliver a stream the way a text-mode stream would on a CR LF system:
// a CR directly before an LF is dropped (also when the pair falls across two reads) and
// a byte 0x1A ends the input. Every other byte, NUL included, is delivered as it is.

#include <cstddef>
#include <cstdio>

namespace sylvert::common {

struct text_input {
  std::FILE* stream = nullptr;
  bool held_cr = false; // the last read ended in a CR; the next byte decides its fate
  bool ended = false;   // end of file, a 0x1A or a read error has been reached
  bool failed = false;  // a read error ended the input
  // The most bytes one read delivers; tests make it tiny to prove that the size of the
  // reads never changes the result.
  std::size_t read_limit = static_cast<std::size_t>(-1);
};

// Fills buffer with 1 to capacity bytes of text and returns their count; returns 0 only
// once the input has ended. capacity (and read_limit) must be at least 2.
std::size_t read_text(text_input& input, char* buffer, std::size_t capacity);

} // namespace sylvert::common
