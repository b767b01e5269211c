// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pair table's results for 64 positions at once, and the letter code they give.
// Position by position, whether a position begins a spelling of its own depends on the
// position before it ("kh": the "h" does not, since the "k" took it), a chain that costs
// a dependent step a byte. Here the results of 64 positions are looked up first, and the
// positions that begin spellings are found from the mask of two-byte spellings with a few
// word operations; their bytes are then written on with a shuffle for eight at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sylvert::normaliser {

inline constexpr std::size_t window_size = 64;

// The pair results of the 64 positions of text[0] to text[63] (it reads text[64]).
struct pair_window {
  alignas(16) std::array<char, window_size> bytes; // each result's byte (a step's: none)
  std::uint64_t two = 0;                           // bit i: a two-byte spelling at i
  std::uint64_t step = 0;                          // bit i: position i needs a step
};
void look_up_pairs_plain(const char* text, pair_window& window) noexcept;

// The positions of a window that begin a spelling of their own, given whether the first
// does: every position but the one after a position that begins a two-byte spelling.
// For "khang" (two at "k" and "n"): 1,0,1,1,0 as bits 0 to 4. Positions past a needed
// step come out as if there were none.
std::uint64_t spelling_starts(std::uint64_t two, bool first_starts) noexcept;

// Where a run through a window stands: the next letter-code byte, and whether the next
// position begins a spelling of its own.
struct window_run {
  char* out;
  bool starts;
};

// Goes through positions from to count - 1 of a window (count 1 to 64): writes the
// bytes of those that begin a spelling at run.out (and up to 8 bytes past the end of
// what it wrote), and returns count, or the first position before it that needs a step,
// where it stops (run.starts is then true).
std::size_t run_through_plain(const pair_window& window, std::size_t from, std::size_t count,
                              window_run& run) noexcept;

// The two, in the fastest forms of the level in use (with AVX-512 VBMI2, or the lookup with
// SSE4.1 and the run with SSSE3), or the plain loops above, which any processor runs and
// tests compare them with.
// The caller keeps the choice: asking on each call cost 6 % of a run's instructions.
struct window_forms {
  void (*look_up)(const char* text, pair_window& window) noexcept;
  std::size_t (*run_through)(const pair_window& window, std::size_t from, std::size_t count,
                             window_run& run) noexcept;
};
// Each set of forms up to the level in use, from the plain one to the fastest, for tests to
// compare; found once. With ewts, the lookups are those of the Extended Wylie reading.
const std::vector<window_forms>& window_forms_here(bool ewts = false);
window_forms fastest_window_forms(bool ewts = false) noexcept;

} // namespace sylvert::normaliser
