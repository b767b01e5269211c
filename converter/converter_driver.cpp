#include "converter/converter_driver.hpp"

#include "converter/code_buffer.hpp"
#include "converter/line_scanner.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace sylvert::converter {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 16;

// An unfinished syllable at the end of a block is carried into the next one; more than
// its first 128 codes are never needed to convert it exactly.
constexpr std::size_t longest_carry = longest_syllable + 1;

// The most code units one piece can append: a too-long report (35), a syllable of 127
// codes composed at up to four units each (508), and a spelling report with an echo of up
// to three letters per code (1 + 381 + 48), then a ")" (1).
constexpr std::size_t largest_piece = 1024;
static_assert(35 + 508 + 430 + 1 <= largest_piece);

// window[0] holds the character before the text, for the line-end rule; window[1..]
// holds the carried syllable and then the block just read.
std::array<char, 1 + longest_carry + block_size> window;
code_buffer output_units;

bool ends_syllable(char c) {
  switch (c) {
  case '\n': case ' ': case '/': case ',': case '{': case '}': case '(': case ')':
    return true;
  default:
    return false;
  }
}

void write_units(common::byte_output& output) {
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < output_units.size; ++i) {
      const char16_t unit = output_units.units[i];
      output_units.units[i] = static_cast<char16_t>((unit >> 8) | (unit << 8));
    }
  }
  common::write_block(output, output_units.units.data(), output_units.size * sizeof(char16_t));
  output_units.clear();
}

} // namespace

void convert_lines(common::text_input& input, common::byte_output& output) {
  output_units.clear();
  output_units.append(u'\uFEFF'); // the byte-order mark FF FE
  window[0] = '\n';               // the input begins as if after a line end
  std::size_t carried = 0;
  while (true) {
    char* const text = window.data() + 1;
    const std::size_t got = common::read_text(input, text + carried, block_size);
    const std::size_t size = carried + got;

    // Scan up to the last syllable end; at the end of the input, scan everything.
    std::size_t limit = size;
    if (got > 0) {
      while (limit > 0 && !ends_syllable(text[limit - 1]))
        --limit;
    }
    const std::string_view scanned(window.data(), 1 + limit);
    for (std::size_t position = 1; position < scanned.size();) {
      if (code_buffer::capacity - output_units.size < largest_piece)
        write_units(output);
      position += scan_step(scanned, position, output_units);
    }
    if (got == 0)
      break;

    if (limit > 0)
      window[0] = text[limit - 1];
    carried = std::min(size - limit, longest_carry);
    std::memmove(text, text + limit, carried);
  }
  write_units(output);
}

} // namespace sylvert::converter
