// SPDX-License-Identifier: Apache-2.0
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
  // The step lowered a capital that begins no spelling of the first group, which is to
  // be reported: "G - illegal upper case - converting to lower\n".
  bool lowered_capital = false;
  std::string_view view() const noexcept { return {bytes.data(), size}; }
};

// The report of a lowered capital, with the capital in place of the "?".
inline constexpr std::string_view capital_report = "? - illegal upper case - converting to lower\n";

// Recognises the spelling at text[0], puts its letter code into replacement and returns
// the number of bytes it used, 1 to 4 (never more than available). text[0, available) is
// the rest of the line or more; available is at least 1, and a spelling is matched only
// within it, so the caller passes at least four bytes wherever more text follows.
//
// A capital at text[0] that begins no spelling of the first group is lowered before the
// rest of the rules are tried, and the replacement says so: "Kha" is kha, and its "K" is
// reported. The text itself is never changed.
std::size_t normalise_step(const char* text, std::size_t available,
                           replacement_buffer& replacement);

} // namespace sylvert::normaliser
