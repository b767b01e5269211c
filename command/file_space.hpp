// SPDX-License-Identifier: Apache-2.0
#pragma once
// The blocks of a new output file, reserved a few MiB ahead of the writes that fill them.
// Into blocks already reserved, the kernel copies the bytes without reserving each block
// as it goes. On ext4, writing 252 MB (the UTF-8 that sylvert -j4 makes of 100 MB of real
// text) took 0.098 s before and 0.079 s after, and sylvert -j4 on the generated corpus,
// where the writing sets the pace, 0.147 s before and 0.123 s after. Only a regular file
// that is empty and written from its start is reserved for. What was reserved and not
// filled is given back at the end; a run that is killed leaves at most one step of it
// past the file's end, counted in its blocks but not in its size.

#include <cstdint>

namespace sylvert::command {

class file_space {
public:
  // Takes the file open on descriptor fd, if it is one to reserve for.
  explicit file_space(int fd);
  // Called before size more bytes are written: reserves ahead if they would pass what is
  // reserved. A failure (a file system without reservations, or too little space) only
  // ends the reserving: the write then goes as it would have, and meets any error itself.
  void before_write(std::uint64_t size);
  // Gives back the blocks reserved past the file's end, once its bytes are all written.
  void release();

private:
  static constexpr std::uint64_t step = std::uint64_t{8} << 20;
  int fd_ = -1;            // -1: a file not to reserve for
  bool reserving_ = false; // until a reservation fails
  std::uint64_t written_ = 0, reserved_ = 0;
};

} // namespace sylvert::command
