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
// So the driver remembers the units that scan_step wrote for a run of bytes up to and
// including the first syllable end, and appends them again when the same bytes come
// back, without scanning and analysing them again: saRs/ is remembered as U+0F66 U+0F44
// U+0F66 U+0F0B, and a tsheg after a shad, "/" alone, as U+0F0B. What scan_step writes
// for such a run depends on nothing else, but for a line end, which looks back at the byte
// before it: a line end after a syllable is remembered with it, a line end alone is not.
// Runs that reported anything are never remembered: each occurrence reports itself.
//
// The key is the run, up to eight bytes (seven codes and their end), as one word, first
// byte lowest. Its end byte is not NUL, so no key is 0, which marks an empty place. A
// hash of the key chooses a pair of places, one cache line; a new key takes the first
// place and moves the key there to the second, whose key is forgotten.
constexpr std::size_t longest_run = 8;
constexpr std::size_t remembered_units = 11;
constexpr std::size_t remembered_bits = 13;

struct remembered_run {
  std::uint64_t key;
  std::uint8_t size;
  std::array<char16_t, remembered_units> units;
};
static_assert(sizeof(remembered_run) == 32);
static_assert(remembered_units <= largest_piece);

alignas(2 * sizeof(remembered_run))
    std::array<remembered_run, std::size_t{1} << remembered_bits> remembered;

remembered_run* pair_of(std::uint64_t key) {
  const std::size_t hash = (key * 0x9E3779B97F4A7C15u) >> (64 - remembered_bits);
  return &remembered[hash & ~std::size_t{1}];
}

// The place of the pair that holds key, if either does; the first place otherwise. The
// place is chosen without a branch: which of the two holds a key is no more predictable
// than the text.
const remembered_run& find_place(const remembered_run* pair, std::uint64_t key) {
  return pair[pair[1].key == key ? 1 : 0];
}

// The eight bytes at text as a word, first byte lowest.
std::uint64_t load_word(const char* text) {
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);
  if constexpr (std::endian::native == std::endian::big)
    word = __builtin_bswap64(word);
  return word;
}

// A word's bytes as the lanes of a vector, to be compared with every syllable end at
// once: a comparison gives 0xFF in each lane where it holds, 0 elsewhere, and read back
// as a word each lane is again the byte of the same weight. Vectors are a GCC and Clang
// extension, compiled to SSE2 on x86-64 and to NEON on ARM.
using byte_lanes = unsigned char __attribute__((vector_size(16)));
using word_lanes = std::uint64_t __attribute__((vector_size(16)));

// The length of the run that word begins with: its bytes up to and including the first
// syllable end, or 0 if none of the eight is one. The eight are tested at once, so that
// the length of a syllable costs no branch.
std::size_t run_length(std::uint64_t word) {
  const auto bytes = reinterpret_cast<byte_lanes>(word_lanes{word, 0});
  byte_lanes ends{};
  for (const char end : syllable_end_characters)
    ends |= bytes == static_cast<unsigned char>(end);
  const std::uint64_t found = reinterpret_cast<word_lanes>(ends)[0];
  return found == 0 ? 0 : static_cast<std::size_t>(std::countr_zero(found)) / 8 + 1;
}

// Converts text[position, end) by scan_step and remembers its units under key, if nothing
// was reported and they fit. Returns end. Kept out of the loop below, which it would
// otherwise make keep its values on the stack for this rare case.
[[gnu::noinline]] std::size_t scan_and_remember(std::string_view text, std::size_t position,
                                                std::size_t end, std::uint64_t key) {
  const std::size_t start = output_units.size;
  const std::size_t reports = diagnostics_written();
  while (position < end)
    position += scan_step(text, position, output_units);
  const std::size_t size = output_units.size - start;
  if (position == end && diagnostics_written() == reports && size <= remembered_units) {
    remembered_run* const pair = pair_of(key);
    pair[1] = pair[0];
    remembered_run& place = pair[0];
    place.key = key;
    place.size = static_cast<std::uint8_t>(size);
    std::copy_n(output_units.units.begin() + start, size, place.units.begin());
  }
  return position;
}

// Converts text from position 1 on; text[0] is the character before it.
void scan_text(std::string_view text, common::byte_output& output) {
  std::size_t position = 1;
  // While eight bytes are left to look at: a run that is remembered is appended, one
  // that is not is scanned and remembered. Bytes that hold no syllable end, and a line
  // end alone, go to scan_step.
  while (text.size() - position >= longest_run) {
    if (code_buffer::capacity - output_units.size < largest_piece)
      write_units(output);
    const std::uint64_t word = load_word(&text[position]);
    const std::size_t length = run_length(word);
    const std::uint64_t key =
        length == 0 ? 0 : word & (~std::uint64_t{0} >> (8 * (longest_run - length)));
    if (key == 0 || key == '\n') {
      position += scan_step(text, position, output_units);
      continue;
    }
    const remembered_run& place = find_place(pair_of(key), key);
    if (place.key != key) {
      position = scan_and_remember(text, position, position + length, key);
      continue;
    }
    // All the place's units are copied and its size of them kept: one fixed copy, for
    // which the buffer has room, as it has for a largest piece.
    std::copy_n(place.units.begin(), remembered_units,
                output_units.units.begin() + output_units.size);
    output_units.size += place.size;
    position += length;
  }
  while (position < text.size()) {
    if (code_buffer::capacity - output_units.size < largest_piece)
      write_units(output);
    position += scan_step(text, position, output_units);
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
