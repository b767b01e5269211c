// SPDX-License-Identifier: Apache-2.0
#pragma once
// The way back, second step: letter code spelled in the romanisation that the normaliser
// reads, so that it reads the spelling back as the same letter code. Every spelling is
// taken from the rule table, where a rule's replacement is the letter code that its
// pattern stands for: "K" is spelled kh, "R" ng, "F" kSh; a letter with no rule of its
// own (k, g, the vowels) is spelled as itself. Codes that the rules only make together
// are spelled together: "ny" (na with a subscript ya) as n.y, "+y" (a stacked ya) as
// +Y, "g.y" as g.y.

#include <cstddef>
#include <string_view>

namespace sylvert::normaliser {

// The longest spelling of one letter code ("kSh", "dzh", "tsh", "r-i").
inline constexpr std::size_t longest_spelling = 3;

// Writes the spelling of letter_code to out, at most longest_spelling bytes a code, and
// returns its size. Whether the normaliser reads it back as letter_code is for
// reads_back_as to say: a letter code that no romanised text makes ("ai" as two
// segments, "+w") is spelled all the same.
std::size_t romanise(std::string_view letter_code, char* out) noexcept;

// Whether the normaliser turns romanised into exactly letter_code, without a report.
bool reads_back_as(std::string_view romanised, std::string_view letter_code) noexcept;

} // namespace sylvert::normaliser
