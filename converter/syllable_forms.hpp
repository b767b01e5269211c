// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the syllable analyser writes for the parts of a syllable: the character sets it
// tests, the vowel and subscript signs, and the letters of every consonant group of the
// cluster table as composed on the baseline and stacked. Both directions read them: the
// way forward writes them, the way back recognises them.

#include "converter/cluster_table.hpp"
#include "converter/letter_code.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sylvert::converter {

// Character classes of the analyser's sets, one bit per set, by byte value.
enum code_class : std::uint8_t {
  digit_or_bracket = 1 << 0, // written through at the start of a syllable
  vowel = 1 << 1,            // a segment's vowel, selecting its vowel sign
  stack = 1 << 2,            // "+": the next segment stacks under this one
  single_suffix = 1 << 3,    // may follow the vowel of a single-segment syllable
  multi_suffix = 1 << 4,     // may follow the last vowel of a multi-segment syllable
  postsuffix = 1 << 5,       // may stand second after the vowel of a single-segment syllable
};

inline constexpr std::array<std::uint8_t, 256> code_classes = [] {
  std::array<std::uint8_t, 256> table{};
  auto mark = [&](std::string_view members, std::uint8_t bit) {
    for (const char member : members)
      table[static_cast<unsigned char>(member)] |= bit;
  };
  mark("0123456789()", digit_or_bracket);
  mark("aAiIuUeEoO\x1B\x11\x18\x19", vowel);
  mark("+", stack);
  mark("gRdnbm'rlsMH.", single_suffix);
  mark("RmMH", multi_suffix);
  mark("ds", postsuffix);
  return table;
}();

constexpr bool has_class(char code, std::uint8_t set) {
  return (code_classes[static_cast<unsigned char>(code)] & set) != 0;
}

// Vowel signs by vowel code; "a" is the inherent vowel and writes nothing.
struct sign {
  std::array<char16_t, 3> units;
  std::uint8_t size;
};
inline constexpr std::array<sign, 256> vowel_signs = [] {
  std::array<sign, 256> table{};
  auto set = [&](char code, std::u16string_view units) {
    sign& entry = table[static_cast<unsigned char>(code)];
    entry.size = static_cast<std::uint8_t>(units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
      entry.units[i] = units[i];
  };
  set('A', u"\u0F71");
  set('i', u"\u0F72");
  set('I', u"\u0F71\u0F72");
  set('u', u"\u0F74");
  set('U', u"\u0F71\u0F74");
  set('e', u"\u0F7A");
  set('E', u"\u0F7B");
  set('o', u"\u0F7C");
  set('O', u"\u0F7D");
  set('\x1B', u"\u0FB2\u0F80");       // vocalic r
  set('\x11', u"\u0FB2\u0F71\u0F80"); // long vocalic r
  set('\x18', u"\u0FB3\u0F80");       // vocalic l
  set('\x19', u"\u0FB3\u0F71\u0F80"); // long vocalic l
  return table;
}();

// The reduced subscript signs; a letter stacked after "+" takes its subjoined form instead.
constexpr char16_t subscript_sign(char code) {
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

// The letters of one consonant group, as the composition writes them: up to five units.
struct group_letters {
  std::array<char16_t, 5> units{};
  std::uint8_t size = 0;
  constexpr void add(char16_t unit) {
    if (unit != 0) // a blank slot is a space, which is no letter and writes nothing
      units[size++] = unit;
  }
};

constexpr group_letters compose(const slot_form& form, bool stacked) {
  group_letters letters;
  letters.add(full_form(form.prefix));
  bool headed = true; // the root is written under a head letter
  switch (form.superscript) {
  case 'l':
    letters.add(u'\u0F63');
    break;
  case 'r':
    letters.add(stacked ? u'\u0FBC' : u'\u0F62');
    break;
  case 's':
    letters.add(u'\u0F66');
    break;
  default: // blank, or the "." of g.y, which writes nothing
    headed = false;
  }
  letters.add(headed || stacked ? subjoined_form(form.root) : full_form(form.root));
  letters.add(subscript_sign(form.subscript));
  letters.add(subscript_sign(form.second_subscript));
  return letters;
}

// A group's letters depend on nothing but its row and whether it stacks under a "+", so
// they are composed here at compile time for every row, on the baseline ([0]) and
// stacked ([1]), from the cluster table and the letter tables: bsgr is U+0F56 U+0F66
// U+0F92 U+0FB2 either way, rgy U+0F62 U+0F92 U+0FB1 and stacked U+0FBC U+0F92 U+0FB1.
using composed_group = std::array<group_letters, 2>;

constexpr composed_group compose_both(const slot_form& form) {
  return {compose(form, false), compose(form, true)};
}

inline constexpr std::array<composed_group, cluster_slot_forms.size()> composed_rows = [] {
  std::array<composed_group, cluster_slot_forms.size()> rows{};
  for (std::size_t row = 0; row < rows.size(); ++row)
    rows[row] = compose_both(cluster_slot_forms[row]);
  return rows;
}();

// A vowel-initial segment is written on the letter A.
inline constexpr composed_group composed_a = compose_both({' ', ' ', 'a', ' ', ' '});

static_assert(composed_a[0].size == 1 && composed_a[0].units[0] == u'\u0F68' &&
              composed_a[1].units[0] == u'\u0FB8');

} // namespace sylvert::converter
