// SPDX-License-Identifier: Apache-2.0
#pragma once
// Extended Wylie (EWTS 2.0) as the field writes it, read on top of the rules of sylvert1:
// the forms that those rules do not know take a step of their own, chosen by the pair of
// a byte and the byte after it, as every step is (pair_results.hpp). What has no letter
// code goes to the converter as the text it stands for: a Tibetan sign as its UTF-8
// ("@" as U+0F04), which the converter copies after the syllable before it, and an ASCII
// character that is no Tibetan ("[New York]", "\3") as the two-byte overlong form of its
// code (C1 8E for "N"), which no UTF-8 holds and the converter copies under ewts as the
// character. So "khong [New York] la" reaches the converter as "Koz/" C1 8E C1 A5 ...
// "/la".

#include "normaliser/conversion_rules.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace sylvert::normaliser {

// How far a step of Extended Wylie looks ahead: a bracket closes within it, a syllable
// whose tsa-phru moves to its end ends within it. The normaliser keeps this many bytes
// back at the end of a block, so that every step sees the same text whatever the blocks.
inline constexpr std::size_t ewts_lookahead = 1024;
// The most letter-code bytes a step writes (a bracket of ASCII: two a byte).
inline constexpr std::size_t longest_ewts_replacement = 2 * ewts_lookahead + 8;
// A block's letter code is at most this many times as long as its text ("f": "P" and the
// three bytes of U+0F39).
inline constexpr std::size_t ewts_growth = 4;

// The one-byte marks and signs, each with the Tibetan character it stands for.
struct ewts_sign {
  char spelling;
  char32_t character;
};
inline constexpr std::array<ewts_sign, 18> ewts_signs = {{
    {'@', U'\u0F04'},
    {'#', U'\u0F05'},
    {'$', U'\u0F06'},
    {'%', U'\u0F07'},
    {'!', U'\u0F08'},
    {'*', U'\u0F0C'},
    {';', U'\u0F0F'},
    {'|', U'\u0F11'},
    {':', U'\u0F14'},
    {'=', U'\u0F34'},
    {'X', U'\u0F37'},
    {'^', U'\u0F39'},
    {'<', U'\u0F3A'},
    {'>', U'\u0F3B'},
    {'(', U'\u0F3C'},
    {')', U'\u0F3D'},
    {'?', U'\u0F84'},
    {'&', U'\u0F85'},
}};

// "_", a space within a line ("ka_kha"): the letter code " ", which the converter writes
// as U+0020. It begins no rule, so the pair tables give it at no cost.
inline constexpr char ewts_space = '_';

// Bytes that begin a form of their own wherever they stand: the signs above, "f" and "v"
// (pha and ba with the tsa-phru), the escape "\", the brackets and "~" (~M, ~M`, ~X).
inline constexpr std::string_view ewts_form_bytes = "@#$%!*;|:=X^<>()?&fv\\[]~";
inline constexpr std::string_view ewts_vowel_bytes = "aeiouAIU";

constexpr bool in(std::string_view set, char byte) noexcept {
  return set.find(byte) != std::string_view::npos;
}

// The curly apostrophes, as word processors write the a-chung (mnga and U+2019, U+2018
// before and after ga): U+2018 and U+2019, E2 80 98 and E2 80 99 in UTF-8, read as "'".
// Their first two bytes begin a step, which copies the other characters they begin (the
// dash U+2014) as before.
inline constexpr char curly_lead = '\xE2';
inline constexpr char curly_second = '\x80';
constexpr bool is_curly_apostrophe(const char* text, std::size_t available) noexcept {
  return available >= 3 && text[0] == curly_lead && text[1] == curly_second &&
         (text[2] == '\x98' || text[2] == '\x99');
}

// Whether "+" and the byte after it may begin a stack of Extended Wylie's own: the
// fixed-form wa ("s+Wa"), the a-chen under a stack before its vowel ("b+ae"), the
// vocalic l under a stack ("c+l-I"). The step looks further to decide.
constexpr bool may_stack_in_ewts(char second) noexcept {
  return second == 'W' || second == 'a' || second == 'l';
}

// Whether the pair at text[0] and text[1] takes the Extended Wylie step: a form byte; a
// shad before a shad or a space; a space before a space (a run of spaces is one tsheg);
// a vowel before "+" (more signs on its stack: "rdo+e"); "-t" and "-i", "-I" (the
// retroflex ta, the reversed vowels); "+" before a sign ("g+X") or a stack of the above;
// "R+", the fixed-form ra on top of a stack; the start of a curly apostrophe.
constexpr bool takes_ewts_step(char first, char second) noexcept {
  if (first == '\0' || second == '\x1A' || first == '\x1A')
    return false;
  if (in(ewts_form_bytes, first))
    return true;
  switch (first) {
  case '/':
    return second == '/' || second == ' ';
  case ' ':
    return second == ' ';
  case '-':
    return second == 't' || second == 'i' || second == 'I';
  case '+':
    return second != '\0' && ((in(ewts_form_bytes, second) && second != 'f' && second != 'v') ||
                              may_stack_in_ewts(second));
  case 'R':
    return second == '+';
  case curly_lead:
    return second == curly_second;
  default:
    return second == '+' && in(ewts_vowel_bytes, first);
  }
}

struct ewts_replacement {
  std::array<char, longest_ewts_replacement> bytes{};
  std::size_t size = 0;
  bool lowered_capital = false; // as normalise_step reports it
};

// The step at text[0], as normalise_step, for the Extended Wylie reading: where
// takes_ewts_step holds, the form there; elsewhere normalise_step's. Returns the bytes
// consumed, 1 to available; looks at most ewts_lookahead bytes ahead.
std::size_t ewts_step(const char* text, std::size_t available, ewts_replacement& replacement);

} // namespace sylvert::normaliser
