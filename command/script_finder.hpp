// SPDX-License-Identifier: Apache-2.0
#pragma once
// The warning of the sylvert command for Tibetan script in an input that should be
// romanised: where its first letter stands.

#include <sylvert/sylvert.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sylvert::command {

// A first letter of Tibetan script is the UTF-8 of U+0F00 to U+0FFF: E0, then BC to BF.
inline bool is_script_second(char byte) {
  return static_cast<unsigned char>(byte) >= 0xBC && static_cast<unsigned char>(byte) <= 0xBF;
}

// The first letter of Tibetan script wholly in [from, to), or nullptr: a search for the
// byte E0, which romanised text hardly ever holds.
inline const char* find_script(const char* from, const char* to) {
  for (const char* at = from; at + 1 < to; ++at) {
    at = static_cast<const char*>(std::memchr(at, 0xE0, static_cast<std::size_t>(to - at)));
    if (at == nullptr)
      return nullptr;
    if (at + 1 < to && is_script_second(at[1]))
      return at;
  }
  return nullptr;
}

// The place of the byte at `at` in a text that begins at `start`, at a line start.
inline text_place place_in(const char* start, const char* at) {
  const auto offset = static_cast<std::size_t>(at - start);
  return place_in_text({start, offset}, offset);
}

// Where the first letter of Tibetan script stands in an input that should be romanised,
// the input looked at piece by piece as it is read. The byte 0x1A ends the input, as it
// ends the conversion: nothing after it is looked at. A byte-order mark at the start
// counts in the column of line 1.
class script_finder {
public:
  // Looks at the next bytes of the input.
  void look(const char* data, std::size_t size) {
    if (found_.load(std::memory_order_relaxed) || ended_ || size == 0)
      return;
    if (const void* end_mark = std::memchr(data, 0x1A, size)) {
      size = static_cast<std::size_t>(static_cast<const char*>(end_mark) - data);
      ended_ = true;
      if (size == 0)
        return;
    }
    const char* const end = data + size;
    if (after_lead_) { // the last piece ended in an E0: this one's first byte decides
      after_lead_ = false;
      if (is_script_second(data[0]))
        return record(line_now_, column_now_ - 1);
    }
    const char* const letter = find_script(data, end);
    const text_place place = place_in(data, letter != nullptr ? letter : end);
    // The place after the bytes up to the letter, or up to the end.
    column_now_ = place.line == 1 ? column_now_ + place.column - 1 : place.column;
    line_now_ += place.line - 1;
    if (letter != nullptr)
      return record(line_now_, column_now_);
    after_lead_ = static_cast<unsigned char>(end[-1]) == 0xE0;
  }
  // Takes the place of a first letter found elsewhere, unless one was found before: for
  // an input looked at in parts, each on its own, the places taken in order.
  void record(unsigned long long line, unsigned long long column) {
    if (found_.load(std::memory_order_relaxed))
      return;
    line_ = line;
    column_ = column;
    found_.store(true, std::memory_order_release);
  }
  // May be asked on another thread than the one that reads the input.
  bool found() const { return found_.load(std::memory_order_acquire); }
  unsigned long long line() const { return line_; }
  unsigned long long column() const { return column_; }

private:
  std::atomic<bool> found_{false};
  bool after_lead_ = false, ended_ = false;
  unsigned long long line_now_ = 1, column_now_ = 1, line_ = 0, column_ = 0;
};

} // namespace sylvert::command
