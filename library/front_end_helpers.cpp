// SPDX-License-Identifier: Apache-2.0
// The library's ways that front ends follow, taken from the stages and common/ so that
// there is one of each.
#include "sylvert/sylvert.hpp"

#include "common/line_cursor.hpp"
#include "common/report.hpp"
#include "converter/diagnostics.hpp"
#include "converter/utf8_encoding.hpp"
#include "normaliser/conversion_rules.hpp"

namespace sylvert {

std::string_view without_frame(std::string_view message) noexcept {
  return common::without_frame(message);
}

namespace {

// What of a stage's report text comes before and after its message.
report_frame frame_around(std::string_view text) noexcept {
  const std::string_view message = common::without_frame(text);
  const auto begin = static_cast<std::size_t>(message.data() - text.data());
  return {text.substr(0, begin), text.substr(begin + message.size())};
}

} // namespace

report_frame frame_of(diagnostic_kind kind) noexcept {
  switch (kind) {
  case diagnostic_kind::upper_case:
    return frame_around(normaliser::capital_report);
  case diagnostic_kind::brace:
    return frame_around(converter::brace_texts[0]);
  case diagnostic_kind::too_long:
    return frame_around(converter::too_long_text);
  case diagnostic_kind::no_vowel:
  case diagnostic_kind::bad_suffix:
  case diagnostic_kind::bad_postsuffix:
  case diagnostic_kind::bad_prefix_cluster:
  case diagnostic_kind::sanskrit: // the message of the rule its syllable fails
    // A line feed, the syllable echoed, its message.
    return {"\n", frame_around(converter::spelling_messages[0]).after};
  case diagnostic_kind::no_romanised_form:
  case diagnostic_kind::invalid_encoding:
  case diagnostic_kind::mark_order:
    break;
  }
  return {};
}

std::uint64_t count_line_feeds(std::string_view text) noexcept {
  return common::count_line_feeds(text.data(), text.data() + text.size());
}

text_place place_in_text(std::string_view text, std::size_t offset) noexcept {
  common::line_cursor lines;
  const common::line_column place = lines.locate(text.data(), 0, offset);
  return {place.line, place.column};
}

char* utf16_as_utf8(const char16_t* units, std::size_t from, std::size_t to, std::size_t size,
                    output_format format, char* out) noexcept {
  return converter::encode_utf8(units, from, to, size, format == output_format::utf8_lf, out);
}

} // namespace sylvert
