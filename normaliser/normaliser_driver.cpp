#include "normaliser/normaliser_driver.hpp"

#include "normaliser/conversion_rules.hpp"
#include "normaliser/pair_results.hpp"

#include <array>
#include <cstring>

namespace sylvert::normaliser {

namespace {

// 256 KB: the kernel spends less per byte on few large reads and writes than on many
// small ones.
constexpr std::size_t block_size = std::size_t{1} << 18;
constexpr std::size_t longest_carry = longest_pattern - 1;

// The carried bytes, then the block just read, then two run stops: a pair that holds
// one is never decided by the table.
std::array<char, longest_carry + block_size + 2> romanised;
// A letter-code text is never longer than its romanised text; the replacement of the last
// step is copied as a whole word, hence the slack.
std::array<char, longest_carry + block_size + 4> normalised;
replacement_buffer replacement;

} // namespace

void normalise_lines(common::text_input& input, common::byte_output& output) {
  std::size_t carried = 0;
  while (true) {
    char* const text = romanised.data();
    const std::size_t got = common::read_text(input, text + carried, block_size);
    const std::size_t size = carried + got;
    text[size] = run_stop;
    text[size + 1] = run_stop;

    // A step needs the next four bytes, or all there are once the input has ended.
    const std::size_t steps_end =
        got == 0 ? size : (size > longest_carry ? size - longest_carry : 0);
    // Every position is looked up in the pair table, one after the other, and its byte
    // is written; the output goes on only where the position is kept. The second byte of
    // a two-byte spelling is not kept: "kh" writes "K" at the "k", and the "h" writes its
    // own result, which the next position overwrites. So the only branch is for a step,
    // and whether a spelling takes one byte or two costs no mispredicted one. A result
    // below needs_a_step holds its byte and the two_byte_spelling bit.
    const char* at = text;
    char* out = normalised.data();
    std::size_t kept = 1; // whether the position at begins a spelling of its own
    // Converts the position at; false where it is a step that must wait for more text.
    // The run stops at the end of the text, where the pair holds a run stop.
    const auto convert_position = [&]() -> bool {
      const std::uint16_t result = pair_results[pair_at(at)];
      if (result >= needs_a_step && kept != 0) [[unlikely]] {
        const auto position = static_cast<std::size_t>(at - text);
        if (position >= steps_end)
          return false;
        at += normalise_step(text + position, size - position, replacement);
        std::memcpy(out, replacement.bytes.data(), 4);
        out += replacement.size;
        return true;
      }
      *out = static_cast<char>(result);
      out += kept;
      kept = (kept & result >> 8) ^ 1;
      ++at;
      return true;
    };
    // Four positions a turn: a position costs hardly more than the turn of a loop.
    while (convert_position() && convert_position() && convert_position() && convert_position()) {
    }
    const auto position = static_cast<std::size_t>(at - text);
    const auto written = static_cast<std::size_t>(out - normalised.data());
    common::write_block(output, normalised.data(), written);
    if (got == 0)
      break;
    carried = size - position;
    std::memmove(text, text + position, carried);
  }
}

} // namespace sylvert::normaliser
