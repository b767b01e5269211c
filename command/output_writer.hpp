// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command's output, written on a thread of its own: the kernel's copy of the bytes
// into the file then overlaps the conversion of the next ones instead of following it.
// Small writes are copied into buffers that take turns; a whole string (the output of a
// part converted on a thread of its own) is handed over as it is, with no copy. The
// order and the bytes written are those of the calls. Where no thread can be started, the
// bytes are written on the caller's thread, the same bytes.

#include "command/file_space.hpp"

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sylvert::command {

class output_writer {
public:
  explicit output_writer(std::FILE* file);
  ~output_writer(); // without finish: what waits is dropped (a run abandoned)
  output_writer(const output_writer&) = delete;
  output_writer& operator=(const output_writer&) = delete;

  // Appends bytes to the output. After a write error, nothing more is written.
  void write(std::string_view bytes);
  // Appends the bytes of text from `from` on, taking the string: they are written from
  // it, with no copy, and it is then kept for reclaim, or freed.
  void take(std::string&& text, std::size_t from = 0);
  // A string taken and written, empty, with the room it had; or a new empty string. A
  // caller that hands over one large string after another fills the same memory again
  // instead of having the allocator give it back to the system and fault it in anew.
  std::string reclaim();
  // Appends the converter's UTF-16LE output (whole code units, never a line end's CR LF
  // split between two calls) as UTF-8, with each CR LF as LF where lf is set, and each LF
  // alone as CR LF where it is not (the rules of sylvert::utf16_as_utf8): encoded on
  // the writer's thread, which has time to spare, not on the converting one, which has
  // none (sylvert -j1 on 100 MB of real text: encoding was some 15 % of that thread).
  void write_as_utf8(std::string_view utf16le, bool lf);
  // Writes what is left and flushes the file; returns the errno of the first write error,
  // or 0. The writer writes nothing after it.
  int finish();

private:
  enum class encoding : unsigned char { as_is, utf8_lf, utf8_crlf };
  struct piece {
    std::string bytes;
    std::size_t from = 0;
    bool buffer = false; // one of the buffers that take turns, given back once written
    encoding written_as = encoding::as_is;
  };
  std::string free_buffer();
  int put(const char* bytes, std::size_t size);
  int write_piece(const piece& next);
  void hand_over_filling();
  void hand_over(piece next);
  void work();

  static constexpr std::size_t buffer_size = std::size_t{256} << 10;
  // Each piece handed over waits while this many bytes wait to be written: with the one
  // being filled, three buffers at most, and memory stays bounded whatever the pieces.
  // (Three waiting cost sylvert -j1 some 150 KiB more peak RSS and bought no speed.)
  static constexpr std::size_t waiting_limit = 2 * buffer_size;
  // Buffers kept to be filled again: those that take turns, with some to spare.
  static constexpr std::size_t most_buffers = 8;
  // UTF-16 is encoded this many units at a time into the thread's bytes.
  static constexpr std::size_t encoded_units = std::size_t{1} << 14;
  // Taken strings kept for reclaim: so many at most, each of so much room at most, so that
  // what is kept stays bounded whatever is handed over.
  static constexpr std::size_t most_kept = 16;
  static constexpr std::size_t most_kept_room = std::size_t{1} << 20;

  std::FILE* file_;
  file_space space_;                  // its blocks, reserved on the writer's thread
  std::string filling_;               // the buffer being filled by the caller
  std::deque<piece> waiting_;         // handed over, not yet written
  std::size_t waiting_bytes_ = 0;     // their bytes, and those of the piece being written
  std::vector<std::string> written_;  // buffers written, to be filled again
  std::vector<std::string> kept_;     // strings taken and written, for reclaim
  std::unique_ptr<char16_t[]> units_; // the thread's units and their UTF-8, made when
  std::unique_ptr<char[]> encoded_;   // first needed
  bool closing_ = false;
  bool finished_ = false;
  bool direct_ = false; // written on the caller's thread, where no thread could be started
  int error_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

} // namespace sylvert::command
