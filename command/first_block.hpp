// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the start of an input of the way forward looks like, for two hints after its
// reports: a file of Tibetan script given to the way forward ("བཀྲ་ཤིས" copied as it stands,
// where --from=unicode would give "bkra shis"), and a binary file, whose bytes give a report
// on nearly every line.

#include "command/script_finder.hpp"

#include <cstddef>
#include <cstdint>

namespace sylvert::command {

// Looks at the first 64 KiB of an input as it is read, up to the 0x1A that ends it: a fixed
// span, not the first read, so that the hints are the same whatever a read returns, on any
// number of threads. Nothing after a 0x1A is converted, so nothing after it counts.
class first_block {
public:
  static constexpr std::uint64_t size = std::uint64_t{64} << 10;

  void look(const char* data, std::size_t count) {
    for (std::size_t i = 0; i < count && !ended_; ++i) {
      const auto byte = static_cast<unsigned char>(data[i]);
      if (offset_++ == size || byte == 0x1A) {
        ended_ = true;
      } else if (byte == 0) {
        nul_ = true;
      } else if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') {
        ++letters_;
      } else if (previous_ == 0xE0 && is_script_second(data[i])) {
        ++tibetan_; // U+0F00 to U+0FFF, counted at its second byte
      }
      previous_ = byte;
    }
  }

  // Mostly Tibetan script: more characters of the Tibetan block than ASCII letters. A
  // romanised text with a word of Tibetan in it ("ka ཀ") has more letters; a Tibetan text
  // with a Latin title or a few notes has fewer, as its own letters outnumber them.
  bool mostly_tibetan() const { return tibetan_ > letters_; }
  // A NUL, which no text file holds, but UTF-16 and binary files do.
  bool binary() const { return nul_; }

  static constexpr const char* tibetan_hint =
      "this looks like Tibetan script already; --from=unicode converts it to romanised text";
  static constexpr const char* binary_hint =
      "looks like a binary file (NUL bytes); converted as text anyway";

private:
  std::uint64_t offset_ = 0, letters_ = 0, tibetan_ = 0;
  unsigned char previous_ = 0;
  bool nul_ = false, ended_ = false;
};

} // namespace sylvert::command
