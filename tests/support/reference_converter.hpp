// SPDX-License-Identifier: Apache-2.0
#pragma once
// A second, plainly written converter for the tests and the fuzz targets: letter code to
// Tibetan code units over a whole text held in memory, piece after piece. It shares no
// code with sylvert3's scanner, analyser, composed rows, cluster index or remembered runs:
// a consonant group is found by a linear search of the spellings, its slots by the slot
// rule written out here, its letters by the order of the Unicode block, and the vowel
// signs are written out here. Only the letter-code alphabet, the list of legal spellings
// and the echo of a reported syllable are the converter's own.

#include "converter/cluster_table.hpp"
#include "converter/letter_code.hpp"
#include "tests/converter/recording_reporter.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace sylvert::testing::reference {

inline constexpr std::size_t longest_syllable = 127;

// The letter on the baseline: U+0F40 and on in alphabet order, one more from nya on, as
// ja U+0F47 and nya U+0F49 have U+0F48 between them; anusvara and visarga are signs.
inline char16_t full_letter(char code) {
  if (code == 'M')
    return u'\u0F7E';
  if (code == 'H')
    return u'\u0F7F';
  const std::size_t at = converter::alphabet.find(code);
  if (at == std::string_view::npos)
    return 0;
  return static_cast<char16_t>(0x0F40 + at + (at >= 8 ? 1 : 0));
}

// The letter under another: its full letter plus 0x50, but for the fixed forms of wa,
// ya and ra, and for the signs, which stay as they are.
inline char16_t subjoined_letter(char code) {
  switch (code) {
  case 'w':
    return u'\u0FBA';
  case 'y':
    return u'\u0FBB';
  case 'r':
    return u'\u0FBC';
  case 'M':
  case 'H':
    return full_letter(code);
  default:
    return full_letter(code) == 0 ? 0 : static_cast<char16_t>(full_letter(code) + 0x50);
  }
}

// The reduced signs of the subscript slots.
inline char16_t subscript_sign(char code) {
  switch (code) {
  case 'y':
    return u'\u0FB1';
  case 'r':
    return u'\u0FB2';
  case 'l':
    return u'\u0FB3';
  case 'w':
    return u'\u0FAD';
  default:
    return 0;
  }
}

// The vowel sign: a long vowel is its short sign after the a-chung U+0F71; the vocalic
// r and l are the subscript ra or la with U+0F80, the long ones with the a-chung between.
inline std::u16string vowel_sign(char code) {
  switch (code) {
  case 'a':
  case '+':
    return u"";
  case 'A':
    return u"\u0F71";
  case 'i':
    return u"\u0F72";
  case 'I':
    return std::u16string(u"\u0F71").append(vowel_sign('i'));
  case 'u':
    return u"\u0F74";
  case 'U':
    return std::u16string(u"\u0F71").append(vowel_sign('u'));
  case 'e':
    return u"\u0F7A";
  case 'E':
    return u"\u0F7B";
  case 'o':
    return u"\u0F7C";
  case 'O':
    return u"\u0F7D";
  case '\x1B':
    return u"\u0FB2\u0F80";
  case '\x11':
    return u"\u0FB2\u0F71\u0F80";
  case '\x18':
    return u"\u0FB3\u0F80";
  default: // '\x19'
    return u"\u0FB3\u0F71\u0F80";
  }
}

inline bool is_vowel(char c) {
  return std::string_view("aAiIuUeEoO\x1B\x11\x18\x19").find(c) != std::string_view::npos;
}

// The slots of a spelling, written out: the root is the leftmost letter after which
// only y, r, l or w is left, or one of those and a second w. Two letters before the root
// are prefix and superscript; one is the superscript if it is r, l or s, else the prefix.
// g.y is prefix g, root y, and a point that writes nothing.
struct slots {
  char prefix = 0, superscript = 0, root = 0, subscript = 0, second_subscript = 0;
};

inline slots slots_of(std::string_view spelling) {
  if (spelling == "g.y")
    return {'g', 0, 'y', 0, 0};
  const auto is_subscript = [](char c) { return c == 'y' || c == 'r' || c == 'l' || c == 'w'; };
  std::size_t root = 0;
  for (;; ++root) {
    const std::size_t left = spelling.size() - root - 1;
    if (left == 0 || (left == 1 && is_subscript(spelling[root + 1])) ||
        (left == 2 && is_subscript(spelling[root + 1]) && spelling[root + 2] == 'w'))
      break;
  }
  slots s;
  s.root = spelling[root];
  if (root + 1 < spelling.size())
    s.subscript = spelling[root + 1];
  if (root + 2 < spelling.size())
    s.second_subscript = spelling[root + 2];
  if (root == 2) {
    s.prefix = spelling[0];
    s.superscript = spelling[1];
  } else if (root == 1) {
    const bool head = spelling[0] == 'r' || spelling[0] == 'l' || spelling[0] == 's';
    (head ? s.superscript : s.prefix) = spelling[0];
  }
  return s;
}

inline bool is_legal_group(std::string_view group) {
  for (const std::string_view spelling : converter::cluster_spellings)
    if (spelling == group)
      return true;
  return false;
}

// The letters of a legal group; stacked, it stands under the segment before.
inline std::u16string group_letters(std::string_view group, bool stacked) {
  const slots s = slots_of(group);
  std::u16string units;
  if (s.prefix != 0)
    units += full_letter(s.prefix);
  if (s.superscript == 'r')
    units += stacked ? u'\u0FBC' : u'\u0F62';
  else if (s.superscript != 0)
    units += full_letter(s.superscript);
  units += s.superscript != 0 || stacked ? subjoined_letter(s.root) : full_letter(s.root);
  if (s.subscript != 0)
    units += subscript_sign(s.subscript);
  if (s.second_subscript != 0)
    units += subscript_sign(s.second_subscript);
  return units;
}

struct converted_text {
  std::u16string units; // after the byte-order mark
  std::string reports;  // the report texts, in their order
  // Runs of bytes that are no UTF-8, each reported as "invalid UTF-8", in text read so.
  std::size_t invalid_utf8 = 0;
};

// The length of the well-formed UTF-8 sequence at text[at], or 0: the rows of the table of
// well-formed byte sequences in the Unicode Standard, written out.
inline std::size_t well_formed_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
  };
  const auto in = [](unsigned value, unsigned low, unsigned high) {
    return value >= low && value <= high;
  };
  const unsigned b0 = byte(0), b1 = byte(1), b2 = byte(2), b3 = byte(3);
  if (in(b0, 0xC2, 0xDF))
    return in(b1, 0x80, 0xBF) ? 2 : 0;
  if (b0 == 0xE0)
    return in(b1, 0xA0, 0xBF) && in(b2, 0x80, 0xBF) ? 3 : 0;
  if (in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF))
    return in(b1, 0x80, 0xBF) && in(b2, 0x80, 0xBF) ? 3 : 0;
  if (b0 == 0xED)
    return in(b1, 0x80, 0x9F) && in(b2, 0x80, 0xBF) ? 3 : 0;
  if (b0 == 0xF0)
    return in(b1, 0x90, 0xBF) && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) ? 4 : 0;
  if (in(b0, 0xF1, 0xF3))
    return in(b1, 0x80, 0xBF) && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) ? 4 : 0;
  if (b0 == 0xF4)
    return in(b1, 0x80, 0x8F) && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) ? 4 : 0;
  return 0;
}

// The UTF-16 of the well-formed sequence of length bytes at text[at].
inline std::u16string utf16_of_sequence(std::string_view text, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  char32_t c = lead & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
  for (std::size_t i = 1; i < length; ++i)
    c = c * 64 + (static_cast<unsigned char>(text[at + i]) - 0x80u);
  if (c < 0x10000)
    return std::u16string(1, static_cast<char16_t>(c));
  c -= 0x10000;
  return {static_cast<char16_t>(0xD800 + c / 0x400), static_cast<char16_t>(0xDC00 + c % 0x400)};
}

// Bytes of a report as the code units of their values, a 0xFF as U+0000.
inline void append_report(converted_text& out, std::string_view text) {
  for (const char c : text)
    out.units += c == '\xFF' ? u'\0' : static_cast<char16_t>(static_cast<unsigned char>(c));
  out.reports += text;
}

// One syllable of at most 127 codes.
inline void convert_syllable(std::string_view syllable, converted_text& out) {
  std::size_t at = 0;
  for (; at < syllable.size() &&
         std::string_view("0123456789()").find(syllable[at]) != std::string_view::npos;
       ++at)
    out.units += static_cast<char16_t>(syllable[at]);
  const std::string_view text = syllable.substr(at);
  if (text.empty())
    return;
  recording_reporter echo;
  const auto report = [&](std::string_view failing, std::string_view why) {
    std::string text = "\n";
    text.append(echo.echo_syllable(failing)).append(" - Illegal tibetan syllable - ");
    append_report(out, text.append(why).append("\n"));
  };
  std::size_t segments = 0, last = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (is_vowel(text[i]) || text[i] == '+') {
      ++segments;
      last = i;
    }
  if (segments == 0)
    return report(text, "no vowel");
  const std::string_view after = text.substr(last + 1);
  bool stacked = false;
  for (std::size_t start = 0;;) {
    std::size_t v = start;
    while (!is_vowel(text[v]) && text[v] != '+')
      ++v;
    const std::string_view failing = text.substr(start);
    if (v == last && !after.empty()) {
      const std::string_view suffixes = segments == 1 ? "gRdnbm'rlsMH." : "RmMH";
      if (suffixes.find(after[0]) == std::string_view::npos || (segments > 1 && after.size() > 1))
        return report(failing, "bad suffix");
      if (after.size() >= 2 && (after.size() > 2 || (after[1] != 'd' && after[1] != 's')))
        return report(failing, "bad postsuffix");
    }
    const std::string_view group = text.substr(start, v - start);
    if (!group.empty() && !is_legal_group(group))
      return report(failing, "bad prefix cluster");
    // A segment that begins with its vowel is written on the letter A.
    out.units += group_letters(group.empty() ? "a" : group, stacked);
    out.units += vowel_sign(text[v]);
    stacked = text[v] == '+';
    if (v == last) {
      for (const char suffix : after)
        if (suffix != '.')
          out.units += full_letter(suffix);
      return;
    }
    start = v + 1;
  }
}

// A whole text as a text-mode read delivers it (no byte-order mark, LF line ends, nothing
// from 0x1A on). Read as UTF-8 (utf8_text), a byte from 0x80 up is no letter code: a
// well-formed sequence is copied as its character, and each run of bytes that begin none
// is one U+FFFD; either ends the syllable before it.
inline converted_text convert(std::string_view text, bool utf8_text = false) {
  converted_text out;
  const std::string_view ends("\n /,{}()", 8);
  const auto is_high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  for (std::size_t position = 0; position < text.size();) {
    const char c = text[position];
    if (utf8_text && is_high(c)) {
      if (const std::size_t length = well_formed_length(text, position); length != 0) {
        out.units += utf16_of_sequence(text, position, length);
        position += length;
        continue;
      }
      while (position < text.size() && is_high(text[position]) &&
             well_formed_length(text, position) == 0)
        ++position;
      out.units += u'\uFFFD';
      ++out.invalid_utf8;
      continue;
    }
    if (c == '{' || c == '}') {
      append_report(out, c == '{' ? "\nIllegal use of { \n" : "\nIllegal use of } \n");
      ++position;
      continue;
    }
    if (c == '/' || c == ',' || c == ' ' || c == '\n') {
      // A line end after a syllable, a space or a bracket gets a tsheg; after a tsheg, a
      // shad, a brace } or another line end, or at the start, none.
      if (c == '\n' && position > 0 &&
          std::string_view("/,}\n").find(text[position - 1]) == std::string_view::npos)
        out.units += u'\u0F0B';
      out.units += c == '/' ? u"\u0F0B" : c == ',' ? u"\u0F0D" : c == ' ' ? u" " : u"\r\n";
      ++position;
      continue;
    }
    std::size_t end = position;
    while (end < text.size() && ends.find(text[end]) == std::string_view::npos &&
           !(utf8_text && is_high(text[end])))
      ++end;
    if (end == position) { // a bracket, alone
      out.units += static_cast<char16_t>(c);
      ++position;
      continue;
    }
    const std::string_view syllable = text.substr(position, end - position);
    if (syllable.size() > longest_syllable)
      append_report(out, "\n - Syllable too long - truncated\n\n");
    convert_syllable(syllable.substr(0, longest_syllable), out);
    position = end;
    if (end < text.size() && text[end] == ')') {
      out.units += u')';
      ++position;
    }
  }
  return out;
}

} // namespace sylvert::testing::reference
