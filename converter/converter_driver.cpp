#include "converter/converter_driver.hpp"

#include "converter/code_buffer.hpp"
#include "converter/diagnostics.hpp"
#include "converter/line_scanner.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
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

constexpr std::array<bool, 256> syllable_ends = [] {
  std::array<bool, 256> set{};
  for (const char end : std::string_view("\n /,{}()", 8))
    set[static_cast<unsigned char>(end)] = true;
  return set;
}();

bool ends_syllable(char c) { return syllable_ends[static_cast<unsigned char>(c)]; }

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

// Real text repeats itself: a few hundred syllables make up most of a page, and a
// syllable with the tsheg or shad after it is written the same way wherever it stands.
// So the driver remembers the units that scan_step wrote for a short syllable and the
// byte that ends it, and appends them again when the same bytes come back, without
// scanning and analysing them again: saRs/ is remembered as U+0F66 U+0F44 U+0F66 U+0F0B.
// What scan_step writes for these bytes depends on nothing else, as a line end looks back
// only at the syllable's last code. Pieces that reported anything are never remembered:
// each occurrence must report itself.
//
// The key is the syllable's one to seven codes and its end byte as one word, first byte
// lowest. The end byte is not NUL, so no key is 0, which marks an empty place. Each key
// has one place, chosen by a hash of it; a newer key there replaces the older.
constexpr std::size_t longest_remembered = 7;
constexpr std::size_t remembered_units = 11;
constexpr std::size_t remembered_bits = 12;

struct remembered_pieces {
  std::uint64_t key;
  std::uint8_t size;
  std::array<char16_t, remembered_units> units;
};
static_assert(sizeof(remembered_pieces) == 32);
static_assert(remembered_units <= largest_piece);

std::array<remembered_pieces, std::size_t{1} << remembered_bits> remembered;

remembered_pieces& place_of(std::uint64_t key) {
  return remembered[(key * 0x9E3779B97F4A7C15u) >> (64 - remembered_bits)];
}

// Eight bytes of text as a word, first byte lowest (one load on a little-endian machine).
std::uint64_t load_word(const char* text) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 8; ++i)
    word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return word;
}

// How many of the eight bytes at text come before the first syllable end; 8 if none does.
// All eight are tested, so that the length of a syllable costs no mispredicted branch.
std::size_t codes_before_end(const char* text) {
  unsigned ends = 0x100;
  for (std::size_t i = 0; i < 8; ++i)
    ends |= unsigned{ends_syllable(text[i])} << i;
  return static_cast<std::size_t>(std::countr_zero(ends));
}

// Converts text[position, end) by scan_step and remembers its units under key, if nothing
// was reported and they fit. Returns end.
std::size_t scan_and_remember(std::string_view text, std::size_t position, std::size_t end,
                              std::uint64_t key) {
  const std::size_t start = output_units.size;
  const std::size_t reports = diagnostics_written();
  while (position < end)
    position += scan_step(text, position, output_units);
  const std::size_t size = output_units.size - start;
  if (position == end && diagnostics_written() == reports && size <= remembered_units) {
    remembered_pieces& place = place_of(key);
    place.key = key;
    place.size = static_cast<std::uint8_t>(size);
    std::copy_n(output_units.units.begin() + start, size, place.units.begin());
  }
  return position;
}

// Converts text from position 1 on; text[0] is the character before it.
void scan_text(std::string_view text, common::byte_output& output) {
  std::size_t position = 1;
  while (position < text.size()) {
    if (code_buffer::capacity - output_units.size < largest_piece)
      write_units(output);
    // A syllable of up to seven codes and its end byte, when the next eight bytes are
    // there to be looked at; anything else goes to scan_step as it is.
    const std::size_t codes =
        text.size() - position >= 8 ? codes_before_end(&text[position]) : 0;
    if (codes == 0 || codes > longest_remembered) {
      position += scan_step(text, position, output_units);
      continue;
    }
    const std::uint64_t key = load_word(&text[position]) & (~std::uint64_t{0} >> (8 * (7 - codes)));
    const remembered_pieces& place = place_of(key);
    if (place.key != key) {
      position = scan_and_remember(text, position, position + codes + 1, key);
      continue;
    }
    // All the place's units are copied and its size of them kept: one fixed copy, for
    // which the buffer has room, as it has for a largest piece.
    std::copy_n(place.units.begin(), remembered_units,
                output_units.units.begin() + output_units.size);
    output_units.size += place.size;
    position += codes + 1;
  }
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
    scan_text(std::string_view(window.data(), 1 + limit), output);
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
