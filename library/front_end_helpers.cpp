// SPDX-License-Identifier: Apache-2.0
// The library's ways that front ends follow, taken from the stages and common/ so that
// there is one of each.
#include "sylvert/sylvert.hpp"

#include "common/line_cursor.hpp"
#include "common/report.hpp"
#include "converter/utf8_encoding.hpp"

namespace sylvert {

std::string_view without_frame(std::string_view message) noexcept {
  return common::without_frame(message);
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
