// SPDX-License-Identifier: Apache-2.0
#pragma once
// The driver's shortcut past normalise_step, computed from the rule table at compile time:
// the outcome of a step for every pair of a byte and the byte after it, where the pair
// decides it. In romanised Tibetan nearly every position is decided so ("sa" is "s"
// whatever follows, "kh" is "K"); the rest, a few positions in a hundred in ordinary
// text, takes a step.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sylvert::normaliser {

// How a step comes out, for most positions known from the byte at the position and the
// byte after it; the driver takes these without calling normalise_step. Indexed by
// pair_index (below):
// - below two_byte_spelling: the step consumes one byte and gives this byte ("a" before
//   anything, "k" before anything but "h", "S" or "+", the space as "/");
// - two_byte_spelling plus a byte: it consumes two and gives that byte ("kh" as "K");
// - needs_a_step: anything else: a pair that begins a longer spelling ("ts", "r-"), a
//   replacement of two bytes ("//"), a capital to report, or a pair with the byte 0x1A.
//   Its low byte is the pair's row in three_byte_steps, or 0 where it has none.
// The input never holds 0x1A, which ends it; the driver puts one after the text, so that
// a run of table steps stops there without a bounds check.
inline constexpr std::uint16_t two_byte_spelling = 0x100;
inline constexpr std::uint16_t needs_a_step = 0x200;
inline constexpr char run_stop = '\x1A';

// The index of a pair: the first byte plus 256 times the second. That is the pair read
// as a little-endian 16-bit word, so the driver takes it with one load (pair_at).
constexpr std::size_t pair_index(unsigned char first, unsigned char second) noexcept {
  return first | std::size_t{second} << 8;
}

// The index of the pair at text[0] and text[1].
inline std::size_t pair_at(const char* text) noexcept {
  std::uint16_t pair;
  std::memcpy(&pair, text, sizeof pair);
  if constexpr (std::endian::native == std::endian::big)
    pair = static_cast<std::uint16_t>(pair >> 8 | pair << 8);
  return pair;
}

// The table, 256 × 256 results of two bytes: 128 KiB. It is computed at compile time in
// pair_results.cpp alone, since computing it costs seconds in every file that includes it.
extern const std::array<std::uint16_t, 256 * 256> pair_results;

// The same outcomes for the pairs of two bytes from 01 to 7F, a byte each, so that the
// part of the table that romanised text touches (16 KiB: the first bytes below 0x80 of
// each row) stays in the fastest cache: 0 for a step, the byte (1 to 7F) of a one-byte
// spelling, or 0x80 plus the byte of a two-byte spelling; every outcome of such a pair
// has one of these forms. Indexed by pair_index; only the indices of a second byte below
// 0x80 are held, and those of a first byte from 0x80 up or a NUL hold nothing.
extern const std::array<std::uint8_t, 0x8000> ascii_pair_results;

// ascii_pair_results by columns: the second bytes from 01 to 7F fall into a few classes
// (most into one; "h" has a class of its own, since "kh", "gh", "ch" and others are
// spellings), and within a class the outcome depends on the first byte alone. So an
// outcome is results[class_of_second[second]][first], two lookups in tables of 128 bytes,
// which vector instructions make for 64 positions at once. Index 0 of each table and the
// bytes from 0x80 up are not in it.
inline constexpr std::size_t most_pair_classes = 24;
struct pair_classes {
  std::array<std::uint8_t, 128> class_of_second{};
  std::array<std::array<std::uint8_t, 128>, most_pair_classes> results{};
  std::size_t count = 0;
};
extern const pair_classes ascii_pair_classes;

// The outcome of a step at a pair that three bytes decide: one that begins no spelling of
// four bytes, holds no 0x1A and reports no capital ("ts": "tsh" or "ts" by the third
// byte). Nine steps in ten in romanised text are at such pairs, mostly "ts", "dz" and
// "g."; the table spares them normalise_step. Row 0 is unused; a row for each such pair,
// in the order of pair_index, then the third byte.
struct step_outcome {
  std::array<char, 4> bytes{}; // the letter code, copied as a whole word
  std::uint8_t size = 0;       // its bytes
  std::uint8_t length = 0;     // the bytes of text the step takes
};
inline constexpr std::size_t most_three_byte_pairs = 31;
extern const std::array<std::array<step_outcome, 256>, most_three_byte_pairs + 1> three_byte_steps;

// The same tables for Extended Wylie: the pairs that begin one of its forms
// (takes_ewts_step, ewts_reading.hpp) take a step without a row of three_byte_steps, and
// the step is ewts_step. The rows of the other pairs are those above.
extern const std::array<std::uint16_t, 256 * 256> ewts_pair_results;
extern const std::array<std::uint8_t, 0x8000> ewts_ascii_pair_results;
extern const pair_classes ewts_ascii_pair_classes;

// One reading's tables, for the window's lookups.
struct pair_tables {
  const std::array<std::uint16_t, 256 * 256>& results;
  const std::array<std::uint8_t, 0x8000>& ascii;
  const pair_classes& classes;
};
extern const pair_tables classic_tables;
extern const pair_tables ewts_tables;

} // namespace sylvert::normaliser
