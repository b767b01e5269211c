// SPDX-License-Identifier: Apache-2.0
#pragma once
// The plain reference for the programs' text-mode reading, for tests and fuzz targets to
// compare the streaming reader against.

#include <string>
#include <string_view>

namespace sylvert::testing {

inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// What a text-mode read delivers from bytes: cut at the first 0x1A, a UTF-8 byte-order
// mark at the very start skipped, and every CR that stands directly before an LF dropped.
inline std::string text_mode(std::string_view bytes) {
  std::string text(bytes.substr(0, bytes.find('\x1A')));
  if (text.starts_with(utf8_byte_order_mark))
    text.erase(0, utf8_byte_order_mark.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
      text[kept++] = text[i];
  text.resize(kept);
  return text;
}

} // namespace sylvert::testing
