// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which rejected syllables are Sanskrit: catalogues and scholars' texts are full of
// Sanskrit names (vajravidAraNI, kirti, padma) that the rules of Tibetan spelling reject,
// and a check of the text tells them apart from Tibetan misspellings.
//
// A rejected syllable of letter code is Sanskrit when it holds no letter that only Tibetan
// writes (the a-chung, zha, za, the "." after a prefix) and either
//  1. holds a sign that only Sanskrit writes: a retroflex letter (T, Th, D, Dh, N, Sh), an
//     aspirate written as one letter (gh, jh, dh, bh, dzh, kSh), a long vowel (A, I, U),
//     ai, au, the vocalic r-i, r-I, l-i, l-I, the anusvara M or the visarga H (phaT, paN,
//     hUM), or one of those aspirates stacked with "+" (g+han, b+hal); or
//  2. is legal once the letters between two of its vowels are stacked with "+", where no
//     Tibetan syllable stacks (ratna as rat+na, tantra as tan+tra, padma as pad+ma):
//     the "+" after the first of those letters, or else between each of them.

#include "converter/code_buffer.hpp"
#include "converter/diagnostics.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sylvert::converter {

struct sanskrit_reading {
  bool sanskrit = false;
  // The legal form of rule 2: "+" before each of these codes of the syllable, in order.
  // None where only rule 1 holds, or where the stacks do not make it legal.
  std::array<std::uint8_t, longest_syllable> plus_before{};
  std::size_t pluses = 0;
};

// syllable: a rejected syllable's letter code, without leading digits and brackets; trial
// holds the spellings tried.
sanskrit_reading read_as_sanskrit(std::string_view syllable, code_buffer& trial);

} // namespace sylvert::converter
