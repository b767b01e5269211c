// SPDX-License-Identifier: Apache-2.0
#pragma once
// The programs' output and error stream, written on a thread of their own while the
// conversion goes on, on the caller's thread, with the next block. (100 MB of real text to
// a new file, medians of 11 turns: sylvert1 0.127 s -> 0.107 s, sylvert3 0.261 s ->
// 0.232 s. What it costs is the copy of each block, which the stage's sink must make:
// sylvert1 to /dev/null, with no write to overlap, 0.085 s -> 0.097 s. Tried and dropped:
// reading ahead on a thread too, which trades the kernel's copy for one of our own and
// was slower under load; more entries; a copy with streaming stores, 7 % slower.)
//
// Nothing a user sees changes: the writing thread makes the very calls that the
// conversion's thread made before, in the same order. Each block's reports go to the
// error stream, which is then flushed, and only then is the block written (write_block),
// so that with both streams into one pipe a report still comes ahead of its syllable's
// text and after the text of every block before it. A write error is remembered on the
// output as before; the caller looks at it once finish() has returned.

#include "common/checked_output.hpp"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace sylvert::programs {

class writing_thread {
public:
  // Starts the thread; where none can be started, every call writes at once, as before.
  explicit writing_thread(common::byte_output& output);
  ~writing_thread();
  writing_thread(const writing_thread&) = delete;
  writing_thread& operator=(const writing_thread&) = delete;

  // A report's text, for the error stream ahead of the next block.
  void report(std::string_view message);
  // The next block of the output; its bytes are copied.
  void write(std::string_view bytes);
  // Writes what is left and ends the thread.
  void finish();

private:
  // One block and the reports that come before it. The reports of a block are many in a
  // misspelt text: past report_room, they are handed on alone, as the error stream's own
  // buffer would write them out.
  struct entry {
    std::string reports;
    std::string bytes;
    bool has_block = false;
  };
  static constexpr std::size_t report_room = std::size_t{1} << 16;
  // One entry filled, the others queued or being written: two blocks ahead are enough for
  // the writes to keep pace, and memory stays a few blocks.
  static constexpr std::size_t entry_count = 3;

  void hand_over();
  void run();
  static void write_out(common::byte_output& output, const entry& done);

  common::byte_output& output_;
  std::array<entry, entry_count> entries_;
  std::size_t filling_ = 0; // the entry the caller fills
  std::size_t queued_ = 0;  // entries handed over and not yet written, from filling_ - queued_
  bool ending_ = false;
  std::mutex mutex_;
  std::condition_variable handed_over_;
  std::condition_variable written_;
  std::thread thread_;
};

} // namespace sylvert::programs
