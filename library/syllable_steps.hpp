// SPDX-License-Identifier: Apache-2.0
#pragma once
// A romanised syllable read step by step into letter code, as the normaliser reads it, for
// the suggestions and the Sanskrit forms, which try spellings of one syllable alone.

#include "converter/line_scanner.hpp"
#include "normaliser/conversion_rules.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace sylvert::library {

// Calls code(begun, letter) for each letter code of romanised, begun the offset of the
// step that wrote it, and true for the first code of its step. False if the text holds a
// capital that the reading lowers, a code that ends a syllable, or a code that code
// refuses (returns false for); true if it wrote at least one code.
template <typename Code> bool read_syllable_steps(std::string_view romanised, Code&& code) {
  std::array<char, 4> word{};
  normaliser::replacement_buffer step;
  bool wrote = false;
  for (std::size_t at = 0; at < romanised.size();) {
    // A step looks at up to four bytes; past the end it sees NUL bytes, which no pattern
    // holds.
    const std::size_t available = std::min(romanised.size() - at, word.size());
    std::fill(word.begin(), word.end(), '\0');
    std::copy_n(romanised.begin() + at, available, word.begin());
    const std::size_t begun = at;
    at += normaliser::normalise_step(word.data(), available, step);
    if (step.lowered_capital)
      return false;
    bool first = true;
    for (const char letter : step.view()) {
      if (converter::ends_syllable(letter) || !code(begun, first, letter))
        return false;
      first = false;
      wrote = true;
    }
  }
  return wrote;
}

} // namespace sylvert::library
