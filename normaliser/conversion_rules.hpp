#pragma once
// One step along a line of romanised Tibetan: the spelling that begins at a position and
// the letter code it becomes.

#include <array>
#include <cstddef>
#include <string_view>

namespace sylvert::normaliser {

// The letter code of one spelling: one to three bytes. Any byte may stand in it, NUL
// included (a NUL in the text is copied like any byte without a rule), so it has a size
// and no terminator.
struct replacement_buffer {
  std::array<char, 4> bytes{};
  std::size_t size = 0;
  std::string_view view() const noexcept { return {bytes.data(), size}; }
};

// Recognises the spelling at text[0], puts its letter code into replacement and returns
// the number of bytes it used, 1 to 4 (never more than available). text[0, available) is
// the rest of the line or more; available is at least 1, and a spelling is matched only
// within it, so the caller passes at least four bytes wherever more text follows.
//
// A capital at text[0] that begins no spelling of the first group is reported on the
// standard error stream ("G - illegal upper case - converting to lower\n") and lowered in
// place before the rest of the rules are tried. No other byte of text is changed.
std::size_t normalise_step(char* text, std::size_t available, replacement_buffer& replacement);

} // namespace sylvert::normaliser
