// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command's output, written on a thread of its own: the kernel's copy of the bytes
// into the file then overlaps the conversion of the next ones instead of following it.
// Small writes are copied into buffers that take turns; a whole string (the output of a
// part converted on a thread of its own) is handed over as it is, with no copy. The
// order and the bytes written are those of the calls.

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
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
  // Appends the bytes of text from `from` on, taking the string: they are written from
  // it, with no copy, and it is freed.
  void take(std::string&& text, std::size_t from = 0);
  // Writes what is left and flushes the file; returns the errno of the first write error,
  // or 0. The writer writes nothing after it.
  int finish();

private:
  struct piece {
    std::string bytes;
    std::size_t from = 0;
    bool buffer = false; // one of the buffers that take turns, given back once written
  };
  void hand_over(piece next);
  void work();

  static constexpr std::size_t buffer_size = std::size_t{256} << 10;
  // Each piece handed over waits while this many bytes wait to be written: with the one
  // being filled, four buffers at most, and memory stays bounded whatever the pieces.
  static constexpr std::size_t waiting_limit = 3 * buffer_size;

  std::FILE* file_;
  std::string filling_;              // the buffer being filled by the caller
  std::deque<piece> waiting_;        // handed over, not yet written
  std::size_t waiting_bytes_ = 0;    // their bytes, and those of the piece being written
  std::vector<std::string> written_; // buffers written, to be filled again
  bool closing_ = false;
  bool finished_ = false;
  int error_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

} // namespace sylvert::command
