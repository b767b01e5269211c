// SPDX-License-Identifier: Apache-2.0
#include "converter/syllable_analyser.hpp"

#include "converter/cluster_table.hpp"
#include "converter/diagnostics.hpp"
#include "converter/letter_code.hpp"

#include <array>
#include <cstdint>

namespace sylvert::converter {

namespace {

// Character classes of the analyser's sets, one bit per set, by byte value.
enum : std::uint8_t {
  digit_or_bracket = 1 << 0, // written through at the start of a syllable
  vowel = 1 << 1,            // a segment's vowel, selecting its vowel sign
  stack = 1 << 2,            // "+": the next segment stacks under this one
  single_suffix = 1 << 3,    // may follow the vowel of a single-segment syllable
  multi_suffix = 1 << 4,     // may follow the last vowel of a multi-segment syllable
  postsuffix = 1 << 5,       // may stand second after the vowel of a single-segment syllable
};

constexpr std::array<std::uint8_t, 256> classes = [] {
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

constexpr bool has(char code, std::uint8_t set) {
  return (classes[static_cast<unsigned char>(code)] & set) != 0;
}

// Vowel signs by vowel code; "a" is the inherent vowel and writes nothing.
struct sign {
  std::array<char16_t, 3> units;
  std::uint8_t size;
};
constexpr std::array<sign, 256> vowel_signs = [] {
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

void append_letter(code_buffer& piece, char16_t unit) {
  if (unit != 0)
    piece.append(unit);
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

constexpr std::array<composed_group, cluster_slot_forms.size()> composed_rows = [] {
  std::array<composed_group, cluster_slot_forms.size()> rows{};
  for (std::size_t row = 0; row < rows.size(); ++row)
    rows[row] = compose_both(cluster_slot_forms[row]);
  return rows;
}();

// A vowel-initial segment is written on the letter A.
constexpr composed_group composed_a = compose_both({' ', ' ', 'a', ' ', ' '});

static_assert(composed_a[0].size == 1 && composed_a[0].units[0] == u'\u0F68' &&
              composed_a[1].units[0] == u'\u0FB8');

} // namespace

// A syllable is cut into segments, each ending in a vowel or the stack mark "+"; what
// stands before that character is the segment's consonant group, looked up in the cluster
// table. bsgrubs is one segment: group bsgr (prefix b, superscript s, root g written
// subjoined, subscript r), vowel u, suffix b, postsuffix s. bud+Da is three: bu, then d
// ending in "+", then Da, whose dha is written subjoined under the d. Only the last segment
// has letters after its vowel: a suffix, and in a single-segment syllable a postsuffix.
void analyse_syllable(std::string_view syllable, code_buffer& piece, reporter& reports) {
  std::size_t at = 0;
  for (; at < syllable.size() && has(syllable[at], digit_or_bracket); ++at) {
    const char code = syllable[at];
    if (reports.tibetan_digits && code >= '0' && code <= '9')
      piece.append(static_cast<char16_t>(u'\u0F20' + (code - '0'))); // 7 as U+0F27
    else
      piece.append_byte(code);
  }
  const std::string_view text = syllable.substr(at);
  if (text.empty())
    return;
  const std::size_t from = piece.size;
  const auto report = [&](report_kind kind, std::string_view failing) {
    reports.report_spelling(kind, failing, text, from, piece);
  };

  std::size_t segments = 0;
  std::size_t last_vowel = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (has(text[i], vowel | stack)) {
      ++segments;
      last_vowel = i;
    }
  }
  if (segments == 0)
    return report(report_kind::no_vowel, text);

  const bool single = segments == 1;
  const std::size_t after_last = text.size() - last_vowel - 1;
  bool stacked = false;
  std::size_t start = 0;
  while (true) {
    std::size_t v = start;
    while (!has(text[v], vowel | stack))
      ++v;
    const std::string_view failing = text.substr(start);
    char suffix = ' ';
    char second = ' ';
    if (v == last_vowel) {
      if (after_last >= 1) {
        suffix = text[v + 1];
        if (!has(suffix, single ? single_suffix : multi_suffix) || (!single && after_last > 1))
          return report(report_kind::bad_suffix, failing);
      }
      if (single && after_last >= 2) {
        second = text[v + 2];
        if (!has(second, postsuffix) || after_last > 2)
          return report(report_kind::bad_postsuffix, failing);
      }
    }
    const std::string_view group = text.substr(start, v - start);
    const composed_group* letters = &composed_a;
    if (!group.empty()) {
      const std::size_t row = find_cluster(group);
      if (row == no_cluster)
        return report(report_kind::bad_prefix_cluster, failing);
      letters = &composed_rows[row];
    }
    const group_letters& written = (*letters)[stacked ? 1 : 0];
    piece.append({written.units.data(), written.size});
    const sign& vowel_sign = vowel_signs[static_cast<unsigned char>(text[v])];
    piece.append({vowel_sign.units.data(), vowel_sign.size});
    stacked = text[v] == '+';
    append_letter(piece, full_form(suffix)); // "." passes as a suffix and writes nothing
    append_letter(piece, full_form(second));
    if (v == last_vowel)
      return;
    start = v + 1;
  }
}

} // namespace sylvert::converter
