// SPDX-License-Identifier: Apache-2.0
#include "common/text_filter.hpp"

#include <cstring>
#include <string_view>

namespace sylvert::common {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Drops every CR that stands directly before an LF in buffer[0, size) and returns the new
// size. A CR in the last place is held back unless the text ends there.
std::size_t drop_cr_before_lf(text_filter& filter, char* buffer, std::size_t size, bool last) {
  char* const end = buffer + size;
  char* cr = static_cast<char*>(std::memchr(buffer, '\r', size));
  if (cr == nullptr)
    return size;
  char* write = cr;
  const char* read = cr;
  while (read < end) {
    // here *read is a CR
    if (read + 1 == end) {
      if (last)
        *write++ = '\r';
      else
        filter.held[filter.held_size++] = '\r';
      break;
    }
    if (read[1] != '\n')
      *write++ = '\r';
    ++read;
    const char* next = static_cast<const char*>(std::memchr(read, '\r', end - read));
    const char* stop = next == nullptr ? end : next;
    std::memmove(write, read, stop - read);
    write += stop - read;
    read = stop;
  }
  return write - buffer;
}

} // namespace

std::size_t restore_held(text_filter& filter, char* dest) noexcept {
  const std::size_t size = filter.held_size;
  std::memcpy(dest, filter.held.data(), size);
  filter.held_size = 0;
  return size;
}

std::size_t filter_text(text_filter& filter, char* buffer, std::size_t size, bool last) noexcept {
  if (filter.ended)
    return 0;
  if (const void* sub = std::memchr(buffer, 0x1A, size)) {
    size = static_cast<const char*>(sub) - buffer;
    filter.ended = true;
    last = true;
  }
  if (filter.at_start) {
    const std::size_t seen = size < byte_order_mark.size() ? size : byte_order_mark.size();
    if (std::string_view(buffer, seen) == byte_order_mark.substr(0, seen)) {
      if (seen < byte_order_mark.size() && !last) {
        // Too few bytes yet to tell a byte-order mark from text that begins like one.
        std::memcpy(filter.held.data(), buffer, seen);
        filter.held_size = static_cast<std::uint8_t>(seen);
        return 0;
      }
      if (seen == byte_order_mark.size()) {
        std::memmove(buffer, buffer + seen, size - seen);
        size -= seen;
      }
    }
    filter.at_start = false;
  }
  return drop_cr_before_lf(filter, buffer, size, last);
}

} // namespace sylvert::common
