// SPDX-License-Identifier: Apache-2.0
#include "converter/line_scanner.hpp"

#include "converter/syllable_analyser.hpp"

namespace sylvert::converter {

// position must be below text.size(), since the character there is read unchecked.
std::size_t scan_step(std::string_view text, std::size_t position, code_buffer& piece,
                      reporter& reports) {
  switch (text[position]) {
  case '{':
  case '}':
    reports.report_brace(text.substr(position, 1), piece);
    return 1;
  case '/':
    piece.append(u'\u0F0B');
    return 1;
  case ',':
    piece.append(u'\u0F0D');
    return 1;
  case '\n': // at the start of the text, as after a line end, no tsheg
    // The units go straight into the array, which needs three free places past piece.size.
    piece.size +=
        write_line_end(position > 0 ? text[position - 1] : '\n', piece.units.data() + piece.size);
    return 1;
  case ' ':
    piece.append(u' ');
    return 1;
  default:
    break;
  }

  std::size_t end = position;
  while (end < text.size() && !ends_syllable(text[end]))
    ++end;
  const std::size_t length = end - position;
  // Only "(" and ")" get here; the switch has taken the other six end characters.
  if (length == 0) { // a bracket
    analyse_syllable(text.substr(position, 1), piece, reports);
    return 1;
  }
  // The report precedes the syllable's units and the dropped codes follow them: of 130 codes, 127
  // are analysed and 3 go to write_dropped.
  if (length > longest_syllable)
    reports.report_too_long(text.substr(position, length), piece);
  analyse_syllable(text.substr(position, std::min(length, longest_syllable)), piece, reports);
  if (length > longest_syllable)
    reports.write_dropped(text.substr(position + longest_syllable, length - longest_syllable),
                          piece);
  // A ")" right behind the syllable belongs to this step: "ka)" returns 3, while "ka(" returns 2
  // and leaves the bracket to the next call.
  if (end < text.size() && text[end] == ')') {
    analyse_syllable(")", piece, reports);
    return length + 1;
  }
  return length;
}

} // namespace sylvert::converter
