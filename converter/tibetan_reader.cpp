// SPDX-License-Identifier: Apache-2.0
#include "converter/tibetan_reader.hpp"

#include "converter/syllable_forms.hpp"
#include "converter/tibetan_decompositions.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace sylvert::converter {

namespace {

using unicode_data::tibetan_block;

constexpr char16_t block_start = u'\u0F00';
constexpr bool in_block(char32_t c) { return c >= 0x0F00 && c <= 0x0FFF; }
constexpr const unicode_data::tibetan_character& data_of(char32_t c) {
  return tibetan_block[c - block_start];
}

// What each unit the converter writes in a syllable stands for, by unit - U+0F00: the
// letter code of a full letter, of a subjoined letter (the subscript signs among them),
// and whether it is part of a vowel sign. All of it from the letter tables and the signs.
struct unit_meaning {
  char full = 0;
  char subjoined = 0;
  bool vowel_part = false;
};
constexpr std::array<unit_meaning, 256> unit_meanings = [] {
  std::array<unit_meaning, 256> table{};
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[full_letters[i] - block_start].full = alphabet[i];
    table[subjoined_letters[i] - block_start].subjoined = alphabet[i];
  }
  for (const char code : std::string_view("yrlw"))
    table[subscript_sign(code) - block_start].subjoined = code;
  for (const sign& s : vowel_signs)
    for (std::size_t k = 0; k < s.size; ++k)
      table[s.units[k] - block_start].vowel_part = true;
  return table;
}();

constexpr const unit_meaning& meaning_of(char16_t unit) {
  return unit_meanings[unit - block_start];
}

// A unit of the converter's writing, or one that decomposes into such units.
constexpr bool has_letter_code(char32_t c) {
  if (!in_block(c))
    return false;
  const auto& data = data_of(c);
  auto written = [](char16_t unit) {
    const unit_meaning& m = meaning_of(unit);
    return m.full != 0 || m.subjoined != 0 || m.vowel_part;
  };
  if (data.size == 0)
    return written(static_cast<char16_t>(c));
  for (std::size_t k = 0; k < data.size; ++k)
    if (!written(data.decomposition[k]))
      return false;
  return true;
}

// A letter of the letter tables that is a decomposed pair (U+0F43 is U+0F42 U+0FB7):
// the pair's second unit, under the first, is composed back into it.
struct composition {
  char16_t first = 0;
  char16_t second = 0;
  char16_t composed = 0;
};
constexpr auto compositions = [] {
  std::array<composition, 16> table{};
  std::size_t size = 0;
  for (const auto* letters : {&full_letters, &subjoined_letters})
    for (const char16_t letter : *letters) {
      const auto& data = data_of(letter);
      if (data.size == 2)
        table[size++] = {data.decomposition[0], data.decomposition[1], letter};
    }
  return table;
}();
static_assert(std::count_if(compositions.begin(), compositions.end(),
                            [](const composition& c) { return c.composed != 0; }) == 12);

// A candidate consonant group: a row of the cluster table, or the letter A of a
// vowel-initial segment, with the units it is written as.
constexpr std::size_t vowel_initial = cluster_spellings.size();

// For each unit (- U+0F40) that a group can begin with, on the baseline and stacked: the
// rows written so, the longest first, so that bsgrubs is read as one cluster bsgr.
constexpr const group_letters& letters_of(std::size_t row, bool stacked) {
  return row == vowel_initial ? composed_a[stacked ? 1 : 0] : composed_rows[row][stacked ? 1 : 0];
}
constexpr std::size_t most_groups_per_unit = [] {
  std::size_t most = 0;
  for (std::size_t stacked = 0; stacked < 2; ++stacked)
    for (char16_t unit = u'\u0F40'; unit < u'\u0FC0'; ++unit) {
      std::size_t count = 0;
      for (std::size_t row = 0; row <= vowel_initial; ++row)
        count += letters_of(row, stacked != 0).units[0] == unit ? 1 : 0;
      most = std::max(most, count);
    }
  return most;
}();
struct group_list {
  std::array<std::uint16_t, most_groups_per_unit> rows{};
  std::uint8_t size = 0;
};
using group_index = std::array<std::array<group_list, 0x80>, 2>;
constexpr group_index groups_by_first_unit = [] {
  group_index index{};
  for (std::size_t stacked = 0; stacked < 2; ++stacked)
    for (std::size_t row = 0; row <= vowel_initial; ++row) {
      const group_letters& letters = letters_of(row, stacked != 0);
      group_list& list = index[stacked][letters.units[0] - u'\u0F40'];
      std::size_t at = list.size++;
      // Insertion in order of length, longest first; equal lengths keep table order.
      while (at > 0 && letters_of(list.rows[at - 1], stacked != 0).size < letters.size) {
        list.rows[at] = list.rows[at - 1];
        --at;
      }
      list.rows[at] = static_cast<std::uint16_t>(row);
    }
  return index;
}();

// The vowel codes with their signs, the longest signs first; then the inherent "a" and
// the stack mark "+", which write nothing.
struct vowel_option {
  char code;
  const sign* written;
};
constexpr auto vowel_options = [] {
  std::array<vowel_option, 15> options{};
  std::size_t size = 0;
  for (std::size_t length = 3; length >= 1; --length)
    for (std::size_t code = 0; code < 256; ++code)
      if (vowel_signs[code].size == length)
        options[size++] = {static_cast<char>(code), &vowel_signs[code]};
  options[size++] = {'a', &vowel_signs['a']};
  options[size++] = {'+', &vowel_signs['+']};
  return options;
}();
static_assert(vowel_options[14].code == '+' && vowel_options[13].code == 'a');

bool starts_with(std::u16string_view text, const char16_t* units, std::size_t size) {
  return text.size() >= size && std::equal(units, units + size, text.begin());
}

// A depth-first search over segments, for one number of segments at a time. A state
// (position, stacked, segments left) from which no spelling at all was complete is
// remembered, so that no state is searched twice in vain.
class syllable_search {
public:
  // dead holds a bit for each state: (units.size() + 1) * 2 * (most_segments + 1) bits.
  syllable_search(std::u16string_view units, spelling_check accept, void* user, std::uint8_t* dead,
                  std::size_t dead_size, std::size_t most_segments)
      : units_(units), accept_(accept), user_(user), dead_(dead), dead_size_(dead_size),
        most_segments_(most_segments) {}

  // Fewest segments first. Among the spellings with as many segments, one letter after
  // the last vowel comes first, then two, then none, as Tibetan is mostly read: U+0F51
  // U+0F42 is dag (root da, suffix ga) rather than dga, and U+0F42 U+0F53 U+0F66 gnas
  // (prefix ga, root na, suffix sa) rather than gans. (Where three letters can be read
  // either way, usage goes by the word: bags and dgas are both written so.)
  bool run(std::size_t first_segments, std::size_t last_segments) {
    for (std::size_t segments = first_segments; segments <= last_segments; ++segments) {
      segments_ = segments;
      for (const std::size_t ending : {1, 2, 0}) {
        ending_ = ending;
        std::fill(dead_, dead_ + dead_size_, std::uint8_t{0});
        if (segment(0, false, segments))
          return true;
      }
    }
    return false;
  }

  // The fewest segments in which the units can be read as a syllable of more than one
  // segment, by the groups, the vowels and the suffix alone, without the spellings being
  // checked: no spelling with fewer exists. Reckoned from the end, where a segment's
  // letters begin, so that a long syllable needs no deep recursion. 0: none.
  static std::size_t fewest_segments(std::u16string_view units, std::uint16_t* fewest) {
    constexpr std::uint16_t none = 0xFFFF;
    const std::size_t n = units.size();
    // fewest[2 * at + stacked]: the segments from at to the end.
    std::fill(fewest, fewest + 2 * (n + 1), none);
    const auto ends_here = [&](std::size_t at) {
      const std::u16string_view rest = units.substr(at);
      if (rest.size() > 1)
        return false;
      if (rest.empty())
        return true;
      const char code = in_block(rest[0]) ? meaning_of(rest[0]).full : 0;
      return code != 0 && code != '.' && has_class(code, multi_suffix);
    };
    for (std::size_t at = n; at-- > 0;) {
      if (units[at] < u'\u0F40' || units[at] >= u'\u0FC0')
        continue;
      for (std::size_t stacked = 0; stacked < 2; ++stacked) {
        const group_list& list = groups_by_first_unit[stacked][units[at] - u'\u0F40'];
        std::uint16_t best = none;
        for (std::size_t k = 0; k < list.size; ++k) {
          const group_letters& letters = letters_of(list.rows[k], stacked != 0);
          if (!starts_with(units.substr(at), letters.units.data(), letters.size))
            continue;
          const std::size_t after = at + letters.size;
          for (const vowel_option& option : vowel_options) {
            if (!starts_with(units.substr(after), option.written->units.data(),
                             option.written->size))
              continue;
            const std::size_t next = after + option.written->size;
            if (option.code != '+' && ends_here(next))
              best = 1;
            const std::uint16_t rest = fewest[2 * next + (option.code == '+' ? 1 : 0)];
            if (rest != none && rest + 1 < best)
              best = static_cast<std::uint16_t>(rest + 1);
          }
        }
        fewest[2 * at + stacked] = best;
      }
    }
    return fewest[0] == none ? 0 : fewest[0];
  }

private:
  bool segment(std::size_t at, bool stacked, std::size_t left) {
    if (at >= units_.size() || units_[at] < u'\u0F40' || units_[at] >= u'\u0FC0')
      return false;
    const std::size_t key = (at * 2 + (stacked ? 1 : 0)) * (most_segments_ + 1) + left;
    if ((dead_[key / 8] >> (key % 8) & 1) != 0)
      return false;
    const bool complete_before = completed_;
    completed_ = false;
    const bool taken = try_groups(at, stacked, left);
    if (!taken && !completed_)
      dead_[key / 8] |= static_cast<std::uint8_t>(1 << (key % 8));
    completed_ = completed_ || complete_before;
    return taken;
  }

  bool try_groups(std::size_t at, bool stacked, std::size_t left) {
    const group_list& list = groups_by_first_unit[stacked ? 1 : 0][units_[at] - u'\u0F40'];
    const std::u16string_view rest = units_.substr(at);
    for (std::size_t k = 0; k < list.size; ++k) {
      const std::size_t row = list.rows[k];
      const group_letters& letters = letters_of(row, stacked);
      if (!starts_with(rest, letters.units.data(), letters.size))
        continue;
      const std::size_t mark = size_;
      if (row != vowel_initial && !push(cluster_spellings[row]))
        continue;
      if (try_vowels(at + letters.size, left))
        return true;
      size_ = mark;
    }
    return false;
  }

  bool try_vowels(std::size_t at, std::size_t left) {
    const std::u16string_view rest = units_.substr(at);
    for (const vowel_option& option : vowel_options) {
      if (option.code == '+' && left == 1)
        continue; // a final "+" is lost: ka+ is written as kaa
      if (!starts_with(rest, option.written->units.data(), option.written->size))
        continue;
      const std::size_t mark = size_;
      if (!push(std::string_view(&option.code, 1)))
        continue;
      const std::size_t next = at + option.written->size;
      if (left == 1 ? try_ending(next) : segment(next, option.code == '+', left - 1))
        return true;
      size_ = mark;
    }
    return false;
  }

  // The letters after the last vowel: a suffix, and in a one-segment syllable a
  // postsuffix; "." passes as a suffix but is no letter.
  bool try_ending(std::size_t at) {
    const std::u16string_view rest = units_.substr(at);
    const bool single = segments_ == 1;
    if (rest.size() != ending_ || rest.size() > (single ? 2 : 1))
      return false;
    const std::size_t mark = size_;
    for (std::size_t k = 0; k < rest.size(); ++k) {
      const char code = in_block(rest[k]) ? meaning_of(rest[k]).full : 0;
      const std::uint8_t set = k == 0 ? (single ? single_suffix : multi_suffix) : postsuffix;
      if (code == 0 || code == '.' || !has_class(code, set)) {
        size_ = mark;
        return false;
      }
      if (!push(std::string_view(&code, 1))) {
        size_ = mark;
        return false;
      }
    }
    completed_ = true;
    if (accept_(user_, std::string_view(spelling_.data(), size_)))
      return true;
    size_ = mark;
    return false;
  }

  // Whether the codes fit: a spelling longer than the converter takes is none. A state
  // left for that reason counts as completed, since a shorter way to it may fit.
  bool push(std::string_view codes) {
    if (size_ + codes.size() > spelling_.size()) {
      completed_ = true;
      return false;
    }
    std::copy(codes.begin(), codes.end(), spelling_.begin() + size_);
    size_ += codes.size();
    return true;
  }

  std::u16string_view units_;
  spelling_check accept_;
  void* user_;
  std::size_t segments_ = 1;
  std::size_t ending_ = 1; // the letters after the last vowel in the spellings now sought
  bool completed_ = false;
  std::array<char, longest_read_spelling> spelling_{};
  std::size_t size_ = 0;
  std::uint8_t* dead_;
  std::size_t dead_size_;
  std::size_t most_segments_;
};

constexpr std::size_t dead_bytes(std::size_t units, std::size_t most_segments) {
  return ((units + 1) * 2 * (most_segments + 1)) / 8 + 1;
}

} // namespace

constexpr std::array<bool, 256> tibetan_syllable_characters = [] {
  std::array<bool, 256> table{};
  for (char32_t c = 0x0F00; c <= 0x0FFF; ++c)
    table[c - block_start] = has_letter_code(c);
  return table;
}();

static_assert(tibetan_syllable_characters[0x43] && tibetan_syllable_characters[0x73] &&
              tibetan_syllable_characters[0xB1] && !tibetan_syllable_characters[0x04] &&
              !tibetan_syllable_characters[0x0B] && !tibetan_syllable_characters[0x6A]);

namespace {

// The place of a unit after a letter on the baseline: 0 a subjoined letter, 1 a vowel
// sign, 2 a sign that follows the vowel; 3 a letter on the baseline, which begins the next
// run of marks.
constexpr int mark_rank(char16_t unit) {
  if (unit >= u'\u0F8D' && unit <= u'\u0FBC')
    return 0;
  if (unit == u'\u0F7E' || unit == u'\u0F7F' || unit == u'\u0F82' || unit == u'\u0F83' ||
      unit == u'\u0F86' || unit == u'\u0F87')
    return 2;
  if (unit >= u'\u0F71' && unit <= u'\u0F84')
    return 1;
  return 3;
}

} // namespace

mark_disorder order_marks(std::u16string_view units, char16_t* out) noexcept {
  mark_disorder found = mark_disorder::none;
  std::copy(units.begin(), units.end(), out);
  bool after_letter = false;
  for (std::size_t i = 0; i < units.size();) {
    if (mark_rank(units[i]) == 3 || !after_letter) {
      after_letter = mark_rank(units[i]) == 3;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < units.size() && mark_rank(units[end]) < 3)
      ++end;
    for (std::size_t k = i + 1; k < end; ++k) {
      const int rank = mark_rank(out[k]);
      if (found == mark_disorder::none && mark_rank(out[k - 1]) > rank)
        found =
            rank == 0 ? mark_disorder::vowel_before_subjoined : mark_disorder::sign_before_vowel;
      // Insertion of each mark after the marks of its rank and lower: stable.
      const char16_t unit = out[k];
      std::size_t at = k;
      while (at > i && mark_rank(out[at - 1]) > rank) {
        out[at] = out[at - 1];
        --at;
      }
      out[at] = unit;
    }
    i = end;
  }
  return found;
}

std::size_t normalise_syllable(std::u16string_view in, char16_t* out) noexcept {
  std::size_t size = 0;
  for (const char16_t unit : in) {
    const auto& data = data_of(unit);
    const unit_meaning& m = meaning_of(unit);
    if (data.size == 0 || m.full != 0 || m.subjoined != 0 || m.vowel_part) {
      out[size++] = unit;
      continue;
    }
    for (std::size_t k = 0; k < data.size; ++k)
      out[size++] = data.decomposition[k];
  }
  // The canonical order: marks of a higher combining class after those of a lower one,
  // within each run of marks (U+0F72 U+0F71 is U+0F71 U+0F72, long i).
  for (std::size_t i = 1; i < size; ++i) {
    const std::uint8_t cls = data_of(out[i]).combining_class;
    std::size_t j = i;
    while (cls != 0 && j > 0 && data_of(out[j - 1]).combining_class > cls) {
      std::swap(out[j - 1], out[j]);
      --j;
    }
  }
  return size;
}

std::size_t compose_letters(std::u16string_view units, char16_t* out) noexcept {
  std::size_t kept = 0;
  for (const char16_t unit : units) {
    if (kept > 0) {
      const auto found =
          std::find_if(compositions.begin(), compositions.end(), [&](const composition& c) {
            return c.composed != 0 && c.first == out[kept - 1] && c.second == unit;
          });
      if (found != compositions.end()) {
        out[kept - 1] = found->composed;
        continue;
      }
    }
    out[kept++] = unit;
  }
  return kept;
}

bool read_syllable(std::u16string_view units, spelling_check accept, void* user) {
  if (units.empty() || units.size() > longest_read_syllable)
    return false;
  if (units.size() <= longest_parsed_syllable) {
    std::array<std::uint8_t, dead_bytes(longest_parsed_syllable, longest_parsed_syllable)> dead;
    syllable_search search(units, accept, user, dead.data(), dead.size(), longest_parsed_syllable);
    return search.run(1, units.size());
  }
  // A long syllable (a run of Sanskrit segments, or many a-chen after bg+ha): one segment,
  // then from the fewest segments that can hold the units, a few counts on. Searching
  // every count would take the cube of the length.
  std::vector<std::uint16_t> fewest(2 * (units.size() + 1));
  const std::size_t least = syllable_search::fewest_segments(units, fewest.data());
  constexpr std::size_t counts_tried = 3;
  const std::size_t most = least == 0 ? 1 : std::min(units.size(), least + counts_tried - 1);
  std::vector<std::uint8_t> dead(dead_bytes(units.size(), most));
  syllable_search search(units, accept, user, dead.data(), dead.size(), most);
  return search.run(1, 1) || (least != 0 && search.run(std::max<std::size_t>(least, 2), most));
}

std::size_t spell_plainly(std::u16string_view units, char* out) noexcept {
  std::size_t size = 0;
  bool open = false;     // a segment has its letters and no vowel yet
  bool stacking = false; // a "+" was written for the letters that follow
  // The vowel code of the sign at units[i], moving i past it; 0 where no sign begins.
  const auto vowel_at = [&](std::size_t& i) -> char {
    const auto end = vowel_options.end() - 2; // "a" and "+" write nothing
    const auto option = std::find_if(vowel_options.begin(), end, [&](const vowel_option& o) {
      return starts_with(units.substr(i), o.written->units.data(), o.written->size);
    });
    if (option == end)
      return 0;
    i += option->written->size;
    return option->code;
  };
  for (std::size_t i = 0; i < units.size();) {
    const char16_t unit = units[i];
    const unit_meaning& m = meaning_of(unit);
    if (open && unit != subjoined_form('a')) {
      if (const char vowel = vowel_at(i)) {
        out[size++] = vowel;
        open = false;
        continue;
      }
    }
    if (unit == full_form('a') || unit == subjoined_form('a')) {
      // The letter A begins a segment without letters: its vowel, or "+" when letters
      // stand under it. A subjoined A stacks under the letters before it.
      if (unit == subjoined_form('a') && !stacking)
        out[size++] = open ? '+' : 'a';
      else if (unit == full_form('a') && open)
        out[size++] = 'a';
      ++i;
      open = false;
      stacking = false;
      const char vowel = i < units.size() ? vowel_at(i) : 0;
      if (vowel != 0) {
        out[size++] = vowel;
      } else if (i < units.size() && meaning_of(units[i]).subjoined != 0 &&
                 meaning_of(units[i]).full == 0) {
        out[size++] = '+';
        stacking = true;
      } else {
        out[size++] = 'a';
      }
      continue;
    }
    if (m.full != 0) {
      if (open)
        out[size++] = 'a';
      out[size++] = m.full;
      open = m.full != 'M' && m.full != 'H';
      stacking = false;
      ++i;
      continue;
    }
    if (m.subjoined != 0) {
      // A subscript sign stays in its segment; any other subjoined letter stacks under
      // the letters before it, after "+".
      const bool subscript = m.subjoined == 'l' || unit != subjoined_form(m.subjoined);
      if (!stacking && (!open || !subscript))
        out[size++] = '+';
      out[size++] = m.subjoined;
      open = true;
      stacking = false;
      ++i;
      continue;
    }
    // A vowel sign after a vowel; or a part of a sign alone, which has no letter code.
    const std::size_t at = i;
    if (const char vowel = vowel_at(i))
      out[size++] = vowel;
    if (i == at)
      ++i;
    open = false;
    stacking = false;
  }
  if (open)
    out[size++] = 'a';
  return size;
}

} // namespace sylvert::converter
