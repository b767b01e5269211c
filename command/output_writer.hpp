// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command's output, written on a thread of its own: the kernel's copy of the bytes
// into the file then overlaps the conversion of the next ones instead of following it.
// The bytes are copied into a few fixed buffers that take turns; the order and the bytes
// written are those of the calls.

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace sylvert::command {

class output_writer {
public:
  explicit output_writer(std::FILE* file);
  ~output_writer();
  output_writer(const output_writer&) = delete;
  output_writer& operator=(const output_writer&) = delete;

  // Appends bytes to the output. After a write error, nothing more is written.
  void write(std::string_view bytes);
  // Writes what is left and flushes the file; returns the errno of the first write error,
  // or 0. The writer writes nothing after it.
  int finish();

private:
  struct buffer {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };
  void hand_over();
  void work();

  static constexpr std::size_t buffer_size = std::size_t{256} << 10;
  static constexpr std::size_t buffer_count = 4;

  std::FILE* file_;
  std::vector<buffer> buffers_;
  std::size_t current_ = 0; // the buffer being filled, by the caller
  std::size_t filled_ = 0;  // buffers handed over and not yet written
  std::size_t next_ = 0;    // the next one for the thread to write
  bool closing_ = false;
  bool finished_ = false;
  int error_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

} // namespace sylvert::command
