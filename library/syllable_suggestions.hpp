// SPDX-License-Identifier: Apache-2.0
#pragma once
// Spellings to suggest for a rejected syllable: the legal syllables one small edit away
// from its romanised text, likeliest first ("bsgrubss" gives bsgrubs). An edit inserts,
// removes or replaces a letter, ".", "+" or "'", or swaps two neighbours; a spelling is
// legal when the normaliser reads it without a report and the converter analyses its
// letter code without one, by the cluster table and the suffix rules.
//
// What ranks them: a cost in bits, the lowest first, the sum of
//  1. how unlikely the slip is: a letter left out or two neighbours swapped cost nothing
//     (the spelling suggested puts it back: "bsgrbs" gives bsgrubs), a letter typed twice
//     1 bit ("bsgrubss"), a letter too many or one typed for another 7 bits, for which
//     letter it was is a guess among some thirty;
//  2. how unlike Tibetan the suggested syllable is, by a model of three letters of letter
//     code (letter_trigrams.inc: how often each three follow one another in a syllable,
//     learnt from the reference data's running text and half the syllables of its
//     dictionary): "bsgrubs" costs far fewer bits than "bsgr+bs" or "bsgrAbs";
//  3. less half a bit for each unit of the syllable's weight in running text
//     (syllable_frequencies.inc: 1 + log2 of its count), since a slip in real text is
//     likelier to have hit a common syllable ("dang", "pa'i") than a rare one.
// Where two are level, the shorter letter code, then the romanised text in byte order, so
// that the order never depends on anything else. Two spellings of the same letter code
// are one suggestion, the cheaper.
// The search runs only for rejected syllables: some 600 spellings of a syllable of six
// letters are read and analysed, about 0.1 ms, with no allocation but the converter's
// buffer, made once per suggester when it first analyses a syllable.

#include "converter/code_buffer.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace sylvert::library {

// A syllable longer than this (in romanised bytes) gets no suggestions.
inline constexpr std::size_t longest_suggested = 24;
inline constexpr std::size_t most_suggestions = 3;

struct suggestion {
  std::array<char, longest_suggested + 1> text{};
  std::uint8_t size = 0;
  std::string_view view() const noexcept { return {text.data(), size}; }
};

struct suggestions {
  std::array<suggestion, most_suggestions> items{};
  std::size_t count = 0;
  const suggestion* begin() const noexcept { return items.data(); }
  const suggestion* end() const noexcept { return items.data() + count; }
};

class syllable_suggester {
public:
  syllable_suggester();
  ~syllable_suggester();
  syllable_suggester(const syllable_suggester&) = delete;
  syllable_suggester& operator=(const syllable_suggester&) = delete;

  // Up to three legal spellings within one edit of romanised, likeliest first; none for a
  // syllable that is legal itself, empty or longer than longest_suggested.
  suggestions suggest(std::string_view romanised);

  // Whether romanised is one legal syllable: read by the normaliser without a report and
  // analysed by the converter without one.
  bool legal(std::string_view romanised);

  // The letter code the normaliser makes of romanised, into out (room for
  // 3 * longest_suggested codes), and its size; or nothing, if the reading reports a
  // capital or makes a mark that ends a syllable.
  static bool letter_code(std::string_view romanised, char* out, std::size_t& size) noexcept;

private:
  bool legal_code(std::string_view letter_code);
  std::unique_ptr<converter::code_buffer> written_;
};

// The weight of a syllable in running text, 0 for one not in the table: 1 + floor(log2 of
// its count), "pa" 10.
unsigned syllable_weight(std::string_view romanised) noexcept;

} // namespace sylvert::library
