// SPDX-License-Identifier: Apache-2.0
#pragma once
// Drives scan_step the way a caller does, over a whole text held in memory: the plain path
// that the streaming driver is compared with.

#include "converter/code_buffer.hpp"
#include "converter/line_scanner.hpp"
#include "tests/converter/recording_reporter.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace sylvert::testing {

struct scanned_text {
  std::u16string units;
  std::string reports;
};

// Scans text, as a text-mode read delivers it, piece by piece from its start, joining the
// pieces. check, if given, sees the count each step consumed and the number of characters
// that were left.
inline scanned_text
scan_by_steps(std::string_view text,
              const std::function<void(std::size_t consumed, std::size_t left)>& check = {}) {
  static converter::code_buffer piece;
  scanned_text result;
  recording_reporter reports;
  for (std::size_t position = 0; position < text.size();) {
    piece.clear();
    const std::size_t left = text.size() - position;
    const std::size_t consumed = converter::scan_step(text, position, piece, reports);
    if (check)
      check(consumed, left);
    position += consumed;
    result.units += piece.view();
  }
  result.reports = std::move(reports.printed);
  return result;
}

} // namespace sylvert::testing
