#include "normaliser/normaliser_driver.hpp"

#include "normaliser/conversion_rules.hpp"
#include "normaliser/pair_results.hpp"

#include <array>
#include <cstring>

namespace sylvert::normaliser {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 16;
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
    std::size_t position = 0;
    std::size_t written = 0;
    while (true) {
      // Most positions are decided by their byte and the next one; the run stops at the
      // end of the text, where the pair holds a run stop.
      const std::uint16_t result = pair_results[static_cast<unsigned char>(text[position]) << 8 |
                                                static_cast<unsigned char>(text[position + 1])];
      if (result < two_byte_spelling) [[likely]] {
        normalised[written++] = static_cast<char>(result);
        ++position;
        continue;
      }
      if (result < needs_a_step) {
        normalised[written++] = static_cast<char>(result);
        position += 2;
        continue;
      }
      if (position >= steps_end)
        break;
      position += normalise_step(text + position, size - position, replacement);
      std::memcpy(normalised.data() + written, replacement.bytes.data(), 4);
      written += replacement.size;
    }
    common::write_block(output, normalised.data(), written);
    if (got == 0)
      break;
    carried = size - position;
    std::memmove(text, text + position, carried);
  }
}

} // namespace sylvert::normaliser
