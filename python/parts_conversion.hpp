// SPDX-License-Identifier: Apache-2.0
#pragma once
// A large text converted in parts, which a few threads take in order, and the caller in
// the same order as they are done: while the later parts convert, the earlier ones
// become Python strings. The parts are small, so that the caller, waiting for one a
// while at a time, can stop it all between parts (Ctrl-C) without waiting for the rest.

#include "python/python_values.hpp"

#include <sylvert/sylvert.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace sylvert::python {

// Nothing is carried from one line to the next, either way, so a text cut after line
// feeds converts part by part to the same bytes, and the reports of a part are those of
// the whole text with the lines before it added. Only the first part begins the text (a
// byte-order mark is skipped there alone, and on the way back the later parts are
// UTF-8, but for UTF-16, where each begins with the text's byte-order mark); a byte 0x1A
// ends the whole romanised text, not its part.
class parts_conversion {
public:
  // Starts converting; text must stay alive and unchanged until the object is gone.
  parts_conversion(std::string_view text, const options& settings, direction way);
  parts_conversion(const parts_conversion&) = delete;
  parts_conversion& operator=(const parts_conversion&) = delete;
  ~parts_conversion(); // stops, and waits for the parts begun

  std::size_t size() const { return parts_.size(); }
  // Waits up to patience for part i to be done; whether it is. Without threads, converts
  // the parts up to i here.
  bool wait(std::size_t i, std::chrono::milliseconds patience);
  // Part i, once done: its output and its reports, their lines counted from the start of
  // the text; raises what its conversion raised.
  result& take(std::size_t i);
  // No part is begun after this.
  void stop() { stopping_ = true; }

private:
  struct part {
    std::string_view text;
    std::uint64_t lines_before = 0;
    result made;
    std::exception_ptr failure;
    bool done = false;
  };
  void work();
  void convert(std::size_t i);
  result utf16_part(std::string_view text, options settings) const;

  options settings_;
  direction way_;
  std::string_view utf16_mark_; // of Tibetan in UTF-16; empty for UTF-8
  std::vector<part> parts_;
  std::atomic<std::size_t> next_{0}; // the first part no thread has begun
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> threads_;
};

} // namespace sylvert::python
