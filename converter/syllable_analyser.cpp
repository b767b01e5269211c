// SPDX-License-Identifier: Apache-2.0
#include "converter/syllable_analyser.hpp"

#include "converter/diagnostics.hpp"
#include "converter/syllable_forms.hpp"

namespace sylvert::converter {

namespace {

void append_letter(code_buffer& piece, char16_t unit) {
  if (unit != 0)
    piece.append(unit);
}

} // namespace

// A syllable is cut into segments, each ending in a vowel or the stack mark "+"; what
// stands before that character is the segment's consonant group, looked up in the cluster
// table. bsgrubs is one segment: group bsgr (prefix b, superscript s, root g written
// subjoined, subscript r), vowel u, suffix b, postsuffix s. bud+Da is three: bu, then d
// ending in "+", then Da, whose dha is written subjoined under the d. Only the last segment
// has letters after its vowel: a suffix, and in a single-segment syllable a postsuffix.
void analyse_syllable(std::string_view syllable, code_buffer& piece, reporter& reports) {
  std::size_t at = 0;
  for (; at < syllable.size() && has_class(syllable[at], digit_or_bracket); ++at) {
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
    if (has_class(text[i], vowel | stack)) {
      ++segments;
      last_vowel = i;
    }
  }
  if (segments == 0) {
    // Extended Wylie writes no inherent a where a sign follows ("k?", "g+X"), and the
    // other converters take "c" for ca: a group of the table is written with it.
    if (reports.ewts_text) {
      if (const std::size_t row = find_cluster(text); row != no_cluster) {
        const group_letters& written = composed_rows[row][0];
        piece.append({written.units.data(), written.size});
        return;
      }
    }
    return report(report_kind::no_vowel, text);
  }

  const bool single = segments == 1;
  const std::size_t after_last = text.size() - last_vowel - 1;
  bool stacked = false;
  std::size_t start = 0;
  while (true) {
    std::size_t v = start;
    while (!has_class(text[v], vowel | stack))
      ++v;
    const std::string_view failing = text.substr(start);
    char suffix = ' ';
    char second = ' ';
    if (v == last_vowel) {
      if (after_last >= 1) {
        suffix = text[v + 1];
        if (!has_class(suffix, single ? single_suffix : multi_suffix) ||
            (!single && after_last > 1))
          return report(report_kind::bad_suffix, failing);
      }
      if (single && after_last >= 2) {
        second = text[v + 2];
        if (!has_class(second, postsuffix) || after_last > 2)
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

namespace {

// A reporter that only counts: the reports on a spelling tried are no text.
class counting_reporter final : public reporter {
public:
  counting_reporter() { tells_sanskrit = false; }

private:
  void deliver(const report&, code_buffer&) override {}
  void write_dropped(std::string_view, code_buffer&) override {}
};

} // namespace

bool writes_without_report(std::string_view syllable, code_buffer& piece) {
  if (syllable.size() > longest_syllable)
    return false;
  piece.clear();
  counting_reporter reports;
  analyse_syllable(syllable, piece, reports);
  return reports.count() == 0;
}

} // namespace sylvert::converter
