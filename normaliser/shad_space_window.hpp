// SPDX-License-Identifier: Apache-2.0
#pragma once
// In Extended Wylie a shad is mostly followed by one space, which stays a space ("stobs/
// phyag": U+0F0D U+0020), where elsewhere a space is a tsheg: every 25th byte or so of
// ordinary text is such a shad. Taken as a step each, they cost a third more time than
// the conversion without the reading. Here a window takes the shad and its one space
// itself: "," at the "/" and " " at the space, the letter code the step writes.

#include "normaliser/pair_window.hpp"

#include <cstddef>

namespace sylvert::normaliser {

// Turns the steps of the window at text (of the Extended Wylie tables) that are a "/"
// before a space into the letter code ", ", where both bytes lie in the first count
// positions and the space is no step (before another space it is one: "/  " stays a
// step). Where the "/" could have been taken by the step before it ("\/", an escaped
// slash, or the second byte of a two-byte spelling), it stays a step, which gives the
// same. Reads text[0] to text[63].
using shad_space_join = void (*)(const char* text, std::size_t count, pair_window& window) noexcept;
void join_shad_spaces_plain(const char* text, std::size_t count, pair_window& window) noexcept;

// The fastest form of the level in use (with SSSE3, or the plain one), which the caller
// keeps, as it keeps its window forms.
shad_space_join fastest_shad_space_join() noexcept;

} // namespace sylvert::normaliser
