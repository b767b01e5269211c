// SPDX-License-Identifier: Apache-2.0
#pragma once
// sylvert --progress: one line on the terminal of the error stream, "text.txt: 41.9 of
// 100.0 MB, 152 MB/s", written over a few times a second and cleared at the end, so that
// it never stays among the reports. Nothing at all when the error stream is no terminal.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace sylvert::command {

class progress_line {
public:
  // Whether lines are shown: asked for, and the error stream a terminal.
  explicit progress_line(bool asked);

  // A new input, of total bytes (0 when its size is not known).
  void start(const std::string& name, std::uint64_t total);
  // Bytes of the input were read; may be called on another thread than the reports.
  void advance(std::uint64_t bytes);
  // Clears the line, if one is shown, before a report or at the end of an input. Every
  // other write to the error stream takes the lock first.
  void clear();
  std::mutex& lock() { return mutex_; }

private:
  void show(); // with the lock held

  bool on_;
  std::mutex mutex_;
  std::string name_;
  std::uint64_t total_ = 0, done_ = 0;
  bool shown_ = false;
  std::chrono::steady_clock::time_point started_, last_;
};

} // namespace sylvert::command
