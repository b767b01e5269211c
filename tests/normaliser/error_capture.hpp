#pragma once
// Collects what the code under test writes on the standard error stream, by pointing
// file descriptor 2 at a temporary file for the life of the capture.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace sylvert::testing {

class error_capture {
public:
  error_capture() : file_(std::tmpfile()), saved_(-1) {
    std::fflush(stderr);
    if (file_ == nullptr || (saved_ = dup(2)) < 0 || dup2(fileno(file_), 2) < 0)
      throw std::runtime_error("cannot capture the error stream");
  }
  ~error_capture() {
    restore();
    if (file_ != nullptr)
      std::fclose(file_);
  }
  error_capture(const error_capture&) = delete;
  error_capture& operator=(const error_capture&) = delete;

  // Everything written so far; ends the capture.
  std::string text() {
    restore();
    std::string bytes;
    std::rewind(file_);
    char block[4096];
    while (const std::size_t got = std::fread(block, 1, sizeof block, file_))
      bytes.append(block, got);
    return bytes;
  }

private:
  void restore() {
    if (saved_ < 0)
      return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }

  std::FILE* file_;
  int saved_;
};

} // namespace sylvert::testing
