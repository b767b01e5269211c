#include "common/text_input.hpp"

#include <algorithm>
#include <cstring>

namespace sylvert::common {

namespace {

// Drops every CR that stands directly before an LF in buffer[0, size) and returns the new
// size. A CR in the last place is held back while more input may follow.
std::size_t drop_cr_before_lf(text_input& input, char* buffer, std::size_t size) {
  char* const end = buffer + size;
  char* cr = static_cast<char*>(std::memchr(buffer, '\r', size));
  if (cr == nullptr)
    return size;
  char* write = cr;
  const char* read = cr;
  while (read < end) {
    // here *read is a CR
    if (read + 1 == end) {
      if (input.ended)
        *write++ = '\r';
      else
        input.held_cr = true;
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

std::size_t read_text(text_input& input, char* buffer, std::size_t capacity) {
  capacity = std::min(capacity, input.read_limit);
  while (!input.ended) {
    std::size_t size = 0;
    if (input.held_cr) {
      buffer[size++] = '\r';
      input.held_cr = false;
    }
    const std::size_t wanted = capacity - size;
    const std::size_t got = std::fread(buffer + size, 1, wanted, input.stream);
    if (got < wanted) {
      input.ended = true;
      input.failed = std::ferror(input.stream) != 0;
    }
    size += got;
    if (const void* sub = std::memchr(buffer, 0x1A, size)) {
      size = static_cast<const char*>(sub) - buffer;
      input.ended = true;
    }
    size = drop_cr_before_lf(input, buffer, size);
    if (size > 0)
      return size;
  }
  return 0;
}

} // namespace sylvert::common
