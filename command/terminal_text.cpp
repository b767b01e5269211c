// SPDX-License-Identifier: Apache-2.0
#include "command/terminal_text.hpp"

#include <cstdio>

namespace sylvert::command {

std::string shown_on_terminal(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  char escape[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // C2 is a lead byte only: C2 80 to C2 9F is U+0080 to U+009F wherever it stands.
      std::snprintf(escape, sizeof escape, "\\u%04x", next);
      shown += escape;
      ++i;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

} // namespace sylvert::command
