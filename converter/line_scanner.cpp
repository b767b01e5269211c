// SPDX-License-Identifier: Apache-2.0
#include "converter/line_scanner.hpp"

#include "converter/syllable_analyser.hpp"
#include "converter/utf8_characters.hpp"

namespace sylvert::converter {

namespace {

// The character at text[position], a byte from 0x80 up, or the bad bytes from there on.
std::size_t copy_character(std::string_view text, std::size_t position, code_buffer& piece,
                           reporter& reports) {
  const auto lead = static_cast<unsigned char>(text[position]);
  // Bytes 0xC0 and 0xC1 never begin valid UTF-8, so the pair is free to carry an ASCII character:
  // the lead's low bit is bit 6, the second byte gives the rest. "[" (0x5B) comes as 0xC1 0x9B:
  // 0x40 | 0x1B.
  if (reports.ewts_text && (lead == 0xC0 || lead == 0xC1) && position + 1 < text.size() &&
      (static_cast<unsigned char>(text[position + 1]) & 0xC0) == 0x80) {
    // An ASCII character that Extended Wylie takes as no Tibetan: "\3", "[New York]".
    piece.append(static_cast<char16_t>((lead & 1) << 6 | (text[position + 1] & 0x3F)));
    return 2;
  }
  const utf8_character first = read_utf8(&text[position], text.size() - position);
  if (first.valid) {
    if (first.value < 0x10000) {
      piece.append(static_cast<char16_t>(first.value));
    } else {
      // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same addition:
      // U+1F600 gives 0xD7C0 + 0x7D = 0xD83D, then 0xDC00 | 0x200 = 0xDE00.
      piece.append(static_cast<char16_t>(0xD7C0 + (first.value >> 10)));
      piece.append(static_cast<char16_t>(0xDC00 | (first.value & 0x3FF)));
    }
    return first.length;
  }
  std::size_t end = position + first.length;
  while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) {
    const utf8_character next = read_utf8(&text[end], text.size() - end);
    if (next.valid)
      break;
    // The loop moves on by this length alone, so it must be nonzero for invalid bytes too.
    end += next.length;
  }
  reports.report_invalid_utf8(text.substr(position, end - position), piece);
  return end - position;
}

} // namespace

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
  case '\n': // at the start of the text, as after a line end, no tsheg; in Extended Wylie, never
    // Passing a line feed as the byte before suppresses the tsheg. The units go straight into the
    // buffer past its size, so room for three must be left there.
    piece.size += write_line_end(position > 0 && !reports.ewts_text ? text[position - 1] : '\n',
                                 piece.units.data() + piece.size);
    return 1;
  case ' ':
    piece.append(u' ');
    return 1;
  default:
    // This must come before the syllable scan, where such a byte would end the syllable at length
    // 0 and be taken for a bracket.
    if (reports.utf8_text && static_cast<unsigned char>(text[position]) >= 0x80)
      return copy_character(text, position, piece, reports);
    break;
  }

  const std::array<bool, 256>& ends = reports.utf8_text ? syllable_ends_in_utf8 : syllable_ends;
  std::size_t end = position;
  while (end < text.size() && !ends[static_cast<unsigned char>(text[end])])
    ++end;
  const std::size_t length = end - position;
  // The switch has dealt with the other end characters, so only "(" or ")" can give an empty run
  // here.
  if (length == 0) { // a bracket
    analyse_syllable(text.substr(position, 1), piece, reports);
    return 1;
  }
  if (length > longest_syllable)
    reports.report_too_long(text.substr(position, length), piece);
  analyse_syllable(text.substr(position, std::min(length, longest_syllable)), piece, reports);
  // The excess is written only after the analysed part, which keeps the output in text order.
  if (length > longest_syllable)
    reports.write_dropped(text.substr(position + longest_syllable, length - longest_syllable),
                          piece);
  // A closing bracket is consumed with its syllable: "ka)" returns 3. Any other end character is
  // left for the next call.
  if (end < text.size() && text[end] == ')') {
    analyse_syllable(")", piece, reports);
    return length + 1;
  }
  return length;
}

} // namespace sylvert::converter
