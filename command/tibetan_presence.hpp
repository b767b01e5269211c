// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether an input of the way back holds any Tibetan script at all, for the hint that
// romanised text was given to --from=unicode: "bkra shis" read as Tibetan gives a report
// for every letter, and the hint says why.

#include "command/script_finder.hpp"

#include <cstddef>
#include <cstdint>

namespace sylvert::command {

// Looks at the input's bytes as they are read: UTF-16 after its byte-order mark (FF FE
// or FE FF), where a unit 0F00 to 0FFF is Tibetan, and UTF-8 otherwise, where it is E0
// followed by BC to BF, as the romanised input's warning has it.
class tibetan_presence {
public:
  void look(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size && !found_; ++i, ++offset_) {
      const auto byte = static_cast<unsigned char>(data[i]);
      if (offset_ < 3)
        first_[offset_] = byte;
      if (offset_ == 1 && previous_ == 0xFF && byte == 0xFE)
        form_ = form::utf16le;
      else if (offset_ == 1 && previous_ == 0xFE && byte == 0xFF)
        form_ = form::utf16be;
      else if (form_ == form::utf8)
        found_ = previous_ == 0xE0 && is_script_second(data[i]);
      else if (offset_ >= 2) // the high byte of a unit
        found_ = byte == 0x0F && offset_ % 2 == (form_ == form::utf16le ? 1 : 0);
      previous_ = byte;
    }
  }
  bool found() const { return found_; }
  // Whether the input held anything beyond a byte-order mark, which an empty text has.
  bool holds_text() const {
    const bool utf8_mark = first_[0] == 0xEF && first_[1] == 0xBB && first_[2] == 0xBF;
    return offset_ > (form_ != form::utf8 ? 2u : utf8_mark ? 3u : 0u);
  }

private:
  enum class form { utf8, utf16le, utf16be };
  form form_ = form::utf8;
  bool found_ = false;
  unsigned char previous_ = 0;
  unsigned char first_[3] = {};
  std::uint64_t offset_ = 0;
};

} // namespace sylvert::command
