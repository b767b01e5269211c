#include "converter/line_scanner.hpp"

#include "converter/diagnostics.hpp"
#include "converter/syllable_analyser.hpp"

#include <array>

namespace sylvert::converter {

namespace {

constexpr std::array<bool, 256> make_set(std::string_view members) {
  std::array<bool, 256> set{};
  for (const char member : members)
    set[static_cast<unsigned char>(member)] = true;
  return set;
}

constexpr auto syllable_ends = make_set(std::string_view("\n /,{}()", 8));
// After these a line end gets no tsheg of its own.
constexpr auto closes_a_line = make_set("/,}\n");

constexpr bool in(const std::array<bool, 256>& set, char c) {
  return set[static_cast<unsigned char>(c)];
}

} // namespace

std::size_t scan_step(std::string_view text, std::size_t position, code_buffer& piece) {
  switch (text[position]) {
  case '{':
    write_diagnostic("\n", piece);
    write_diagnostic("Illegal use of { \n", piece);
    return 1;
  case '}':
    write_diagnostic("\n", piece);
    write_diagnostic("Illegal use of } \n", piece);
    return 1;
  case '/':
    piece.append(u'\u0F0B');
    return 1;
  case ',':
    piece.append(u'\u0F0D');
    return 1;
  case '\n':
    if (position > 0 && !in(closes_a_line, text[position - 1]))
      piece.append(u'\u0F0B');
    piece.append(u"\r\n");
    return 1;
  case ' ':
    piece.append(u' ');
    return 1;
  default:
    break;
  }

  std::size_t end = position;
  while (end < text.size() && !in(syllable_ends, text[end]))
    ++end;
  const std::size_t length = end - position;
  if (length == 0) { // a bracket
    analyse_syllable(text.substr(position, 1), piece);
    return 1;
  }
  if (length > longest_syllable) {
    write_diagnostic("\n", piece);
    write_diagnostic(" - Syllable too long - truncated\n", piece);
    write_diagnostic("\n", piece);
  }
  analyse_syllable(text.substr(position, std::min(length, longest_syllable)), piece);
  if (end < text.size() && text[end] == ')') {
    analyse_syllable(")", piece);
    return length + 1;
  }
  return length;
}

} // namespace sylvert::converter
