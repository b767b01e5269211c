// SPDX-License-Identifier: Apache-2.0
#include "converter/sanskrit_spelling.hpp"

#include "converter/letter_code.hpp"
#include "converter/syllable_analyser.hpp"
#include "converter/syllable_forms.hpp"

#include <algorithm>

namespace sylvert::converter {
namespace {

// Letter codes that only Tibetan writes: the a-chung, zha, za and the "." of g.yag.
constexpr std::string_view tibetan_only = "'Zz.";
// Letter codes that only Sanskrit writes: the retroflex letters V W X Y L S, the aspirates
// G v D B J and kssa F, the long vowels and diphthongs, the vocalic r and l, M and H.
constexpr std::string_view sanskrit_signs = "VWXYLSGvDBJFAIUEO\x1B\x11\x18\x19MH";

// The aspirates and kssa stacked with "+" (g+ha, d+ha, b+ha, dz+ha, D+ha, k+Sha) are the
// same letters as gha, dha, bha, dzha, Dha, kSha: Sanskrit's too.
bool spells_an_aspirate(std::string_view syllable) {
  for (std::size_t k = 0; k + 2 < syllable.size(); ++k) {
    if (syllable[k + 1] != '+')
      continue;
    const char first = syllable[k], second = syllable[k + 2];
    if ((second == 'h' && std::string_view("gdbxX").find(first) != std::string_view::npos) ||
        (first == 'k' && second == 'S'))
      return true;
  }
  return false;
}

bool consonant(char code) {
  return !has_class(code, vowel | stack) && code != 'M' && code != 'H' &&
         letter_positions[static_cast<unsigned char>(code)] >= 0;
}

// The syllable with "+" before the second letter of each run of consonants between two
// vowels (every_letter: before each letter of the run but the first), into form; whether
// there was such a run. Where the "+" goes is kept in found.
bool stacked_form(std::string_view syllable, bool every_letter,
                  std::array<char, 2 * longest_syllable>& form, std::size_t& size,
                  sanskrit_reading& found) {
  size = 0;
  found.pluses = 0;
  bool seen_vowel = false;
  for (std::size_t k = 0; k < syllable.size(); ++k) {
    const char code = syllable[k];
    if (seen_vowel && k > 0 && consonant(code) && consonant(syllable[k - 1])) {
      std::size_t run_start = k - 1;
      while (run_start > 0 && consonant(syllable[run_start - 1]))
        --run_start;
      std::size_t run_end = k;
      while (run_end < syllable.size() && consonant(syllable[run_end]))
        ++run_end;
      const bool medial = run_start > 0 && has_class(syllable[run_start - 1], vowel) &&
                          run_end < syllable.size() && has_class(syllable[run_end], vowel);
      if (medial && (every_letter || k == run_start + 1)) {
        form[size++] = '+';
        found.plus_before[found.pluses++] = static_cast<std::uint8_t>(k);
      }
    }
    seen_vowel = seen_vowel || has_class(code, vowel);
    form[size++] = code;
  }
  return found.pluses > 0;
}

} // namespace

sanskrit_reading read_as_sanskrit(std::string_view syllable, code_buffer& trial) {
  sanskrit_reading found;
  if (syllable.size() > longest_syllable ||
      syllable.find_first_of(tibetan_only) != std::string_view::npos)
    return found;
  std::array<char, 2 * longest_syllable> form{};
  std::size_t size = 0;
  for (const bool every_letter : {false, true}) {
    if (stacked_form(syllable, every_letter, form, size, found) && size <= longest_syllable &&
        writes_without_report({form.data(), size}, trial)) {
      found.sanskrit = true;
      return found;
    }
  }
  found.pluses = 0;
  found.sanskrit = syllable.find_first_of(sanskrit_signs) != std::string_view::npos ||
                   spells_an_aspirate(syllable);
  return found;
}

} // namespace sylvert::converter
