// SPDX-License-Identifier: Apache-2.0
#pragma once
// Collects what the code under test writes on the standard error stream. The programs
// write their diagnostics through stderr itself, and in the GNU C library stderr is an
// ordinary variable, so a memory stream can stand in for it: no file, no system call,
// which keeps fuzz runs fast.

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace sylvert::testing {

class error_capture {
public:
  error_capture() {
    memory_ = open_memstream(&bytes_, &size_);
    if (memory_ == nullptr)
      throw std::runtime_error("cannot open a memory stream for the error stream");
    std::fflush(stderr);
    saved_ = stderr;
    stderr = memory_;
  }
  ~error_capture() { text(); }
  error_capture(const error_capture&) = delete;
  error_capture& operator=(const error_capture&) = delete;

  // Everything written so far; ends the capture and restores the standard error stream.
  std::string text() {
    if (memory_ == nullptr)
      return {};
    stderr = saved_;
    std::fclose(memory_);
    memory_ = nullptr;
    std::string captured(bytes_, size_);
    std::free(bytes_);
    bytes_ = nullptr;
    return captured;
  }

private:
  std::FILE* saved_ = nullptr;
  std::FILE* memory_ = nullptr;
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
};

} // namespace sylvert::testing
