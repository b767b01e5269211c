// SPDX-License-Identifier: Apache-2.0
#pragma once
// The warning of the sylvert command for Tibetan script in an input that should be
// romanised: where its first letter stands.

#include <atomic>
#include <cstddef>
#include <cstring>

namespace sylvert::command {

// Where a first letter of Tibetan script (UTF-8 of U+0F00 to U+0FFF: E0, then BC to BF)
// stands in an input that should be romanised: the text is read as it passes, its line
// feeds counted until the first such letter is found. A byte-order mark at the start
// counts in the column of line 1.
class script_finder {
public:
  // Looks at the next bytes of the input: a search for the byte E0, which romanised text
  // hardly ever holds, and a count of line feeds (a memchr a line) until one is found.
  void look(const char* data, std::size_t size) {
    if (found_.load(std::memory_order_relaxed) || size == 0)
      return;
    const char* const end = data + size;
    if (after_lead_) { // the last chunk ended in an E0: this one's first byte decides
      after_lead_ = false;
      if (is_second(data[0]))
        return found_at(column_now_ - 1);
    }
    for (const char* at = data; at < end;) {
      const auto* lead = static_cast<const char*>(std::memchr(at, 0xE0, end - at));
      count_lines(at, lead != nullptr ? lead : end);
      if (lead == nullptr)
        return;
      if (lead + 1 == end) {
        after_lead_ = true;
        count_lines(lead, end);
        return;
      }
      if (is_second(lead[1]))
        return found_at(column_now_);
      count_lines(lead, lead + 1);
      at = lead + 1;
    }
  }
  // May be asked on another thread than the one that reads the input.
  bool found() const { return found_.load(std::memory_order_acquire); }
  unsigned long long line() const { return line_; }
  unsigned long long column() const { return column_; }

private:
  static bool is_second(char byte) {
    return static_cast<unsigned char>(byte) >= 0xBC && static_cast<unsigned char>(byte) <= 0xBF;
  }
  void found_at(unsigned long long column) {
    line_ = line_now_;
    column_ = column;
    found_.store(true, std::memory_order_release);
  }
  // Counts the line feeds of [from, to): line_now_ and column_now_ are then the place of
  // the byte at to.
  void count_lines(const char* from, const char* to) {
    for (const char* at = from; at < to;) {
      const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(to - at));
      if (feed == nullptr) {
        column_now_ += static_cast<unsigned long long>(to - at);
        return;
      }
      ++line_now_;
      column_now_ = 1;
      at = static_cast<const char*>(feed) + 1;
    }
  }

  std::atomic<bool> found_{false};
  bool after_lead_ = false;
  unsigned long long line_now_ = 1, column_now_ = 1, line_ = 0, column_ = 0;
};

} // namespace sylvert::command
