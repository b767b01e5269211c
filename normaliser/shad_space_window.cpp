// SPDX-License-Identifier: Apache-2.0
#include "normaliser/shad_space_window.hpp"

#include <bit>
#include <cstdint>

namespace sylvert::normaliser {

void join_shad_spaces(const char* text, std::size_t count, pair_window& window) noexcept {
  // The steps of the window are few (a shad every 25 bytes or so, and little else), so
  // each is looked at in turn: a vector compare of the 64 bytes for "/", " " and "\"
  // cost more than twice the instructions (112 a window against 45, callgrind).
  // The "/" and its space in the first count positions: i + 1 below count (so the space
  // is never text[64]). Where the space is a step too, a space follows it (a run of
  // spaces is one tsheg), and the "/" before it stays a step.
  const std::uint64_t within = count >= 2 ? ~std::uint64_t{0} >> (window_size + 1 - count) : 0;
  for (std::uint64_t candidates = window.step & ~(window.step >> 1) & ~(window.two << 1) & within;
       candidates != 0; candidates &= candidates - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(candidates));
    // A "\" before the "/" could have taken it as an escape ("\/ "). At the window's first
    // position none did: the window starts after the steps before it.
    if (text[i] == '/' && text[i + 1] == ' ' && (i == 0 || text[i - 1] != '\\')) {
      window.step &= ~(std::uint64_t{1} << i);
      window.bytes[i] = ',';
      window.bytes[i + 1] = ' ';
    }
  }
}

} // namespace sylvert::normaliser
