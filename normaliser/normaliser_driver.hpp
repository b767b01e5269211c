// SPDX-License-Identifier: Apache-2.0
#pragma once
// The normalisation of romanised Tibetan into letter-code text, as a state that the
// caller owns: text is fed in chunks of any size, the letter code goes to a sink, the
// reports of capitals to another, and the result is the same whatever the chunks. Memory
// stays fixed: no spelling is longer than four bytes and none holds a line end, so the
// text is taken in blocks and only the last three bytes of a block, which may begin a
// spelling that goes on in the next, wait for it.

#include "common/checked_output.hpp"
#include "common/line_cursor.hpp"
#include "common/report.hpp"
#include "common/text_filter.hpp"
#include "common/text_input.hpp"
#include "normaliser/conversion_rules.hpp"
#include "normaliser/ewts_reading.hpp"
#include "normaliser/pair_window.hpp"
#include "normaliser/rule_table.hpp"
#include "normaliser/shad_space_window.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace sylvert::normaliser {

// 256 KB: the kernel spends less per byte on few large reads and writes than on many
// small ones.
inline constexpr std::size_t block_size = std::size_t{1} << 18;

// Sizes that tests and fuzzers set small, so that the ends of blocks happen in small
// inputs. The default is the size a conversion runs with; another size changes where
// blocks end, never a byte of the result. A value out of range is taken as the nearest
// in range.
struct limits {
  std::size_t block_bytes = block_size; // 1 to block_size
};

struct normaliser_settings {
  // Reads the input as text twice over: byte-order mark, CR LF. The letter code is then
  // what a second reading as text, by the converter, would make of it, and the converter
  // can take it as it is, so that its positions are those of the letter code written here.
  bool filter_twice = false;
  // How many of the last blocks stay whole (at least 2), and what is called before the
  // buffer of an old block is filled again: wait(user, n) returns once block n - kept may
  // be overwritten (blocks are numbered from 0 over the life of the state).
  std::size_t kept_blocks = 2;
  // The Extended Wylie "_", a space within a line: written as the letter code " ", which
  // the converter writes as U+0020 (no rule has a "_", so it would otherwise be copied).
  // The Extended Wylie reading (ewts) reads it so in its own tables, at no cost; here a
  // pass over the letter code does it for the other.
  bool underscore_is_space = false;
  void (*wait)(void* user, std::uint64_t block) = nullptr;
  void* wait_user = nullptr;
  // Whether each text is the start of an input, where a byte-order mark is skipped.
  bool text_starts = true;
  limits sizes{};
  // Reads Extended Wylie as the field writes it (ewts_reading.hpp): its signs, escapes and
  // bracketed text, each step then looking up to ewts_lookahead bytes ahead.
  bool ewts = false;
};

// A place in a block where a spelling begins: its offset in the block's romanised text
// and the offset of its letter code from the block's first letter-code byte.
struct spelling_start {
  std::uint32_t text;
  std::uint32_t letter_code;
};

// A block of romanised text and the letter code made from it: what a caller needs to
// find the romanised text behind a letter-code byte, while the block is kept.
struct normalised_block {
  const char* text = nullptr;           // the romanised text of the block
  std::size_t size = 0;                 // its bytes that were normalised
  std::size_t available = 0;            // its bytes in all, the carried ones included
  std::uint64_t offset = 0;             // the offset of text[0] in the input, as read as text
  std::uint64_t letter_code_offset = 0; // the offset of its first letter-code byte
  std::uint64_t letter_code_size = 0;
  const char* letter_code = nullptr; // the letter code, kept with the block
  common::line_cursor lines;         // the lines before text[0]
  // With filter_twice: a spelling start at least every sync_spacing bytes, in order, the
  // first at text[0]; from any of them, stepping on with normalise_step gives the
  // letter code of the block from there.
  const spelling_start* starts = nullptr;
  std::size_t start_count = 0;
};

class normaliser_state {
public:
  normaliser_state(const normaliser_settings& settings, common::byte_sink output,
                   common::report_sink reports);

  // Normalises bytes of text that follow what was fed before.
  void feed(const char* data, std::size_t size);
  // Reads the text from source until it returns 0: read(user, buffer, capacity) fills
  // buffer with up to capacity bytes and returns their count.
  void feed_from(std::size_t (*read)(void* user, char* buffer, std::size_t capacity), void* user);
  // Ends the text: normalises what was held back. The state is then ready for a new text;
  // its blocks stay as they are until that text's first block is written.
  void finish();

  // The block whose letter code was written last, and the one before it. Both stay as
  // they are until the next block is written (with more blocks kept, for longer).
  const normalised_block& last_block() const noexcept { return block(next_block_ - 1); }
  const normalised_block& block_before() const noexcept { return block(next_block_ - 2); }
  // Block number n (counted from 0 over the life of the state), while it is kept.
  const normalised_block& block(std::uint64_t number) const noexcept;
  // The number of the block that is being filled; the last one written is one less.
  std::uint64_t next_block() const noexcept { return next_block_; }
  // The input offset of the block that is being filled.
  std::uint64_t next_block_offset() const noexcept { return offset_; }

  // Spelling starts are kept this far apart at most, so that the romanised text behind a
  // letter-code byte is found by stepping through at most this many bytes.
  // (128: a report then costs some 30 steps; 512 made the pipeline step through 6 % more
  // than it converted on a text with a misspelling every few hundred syllables.)
  static constexpr std::size_t sync_spacing = 128;

private:
  void start_text();
  static constexpr std::size_t longest_carry = longest_pattern - 1;
  // The romanised buffers, used in turn, so that the last blocks stay whole while the
  // next one is read. Each holds the carried bytes, the block, room for the filters' held
  // bytes, and two run stops. A letter-code text is never longer than its romanised text,
  // but in Extended Wylie, where it is at most ewts_growth times as long; the replacement
  // of the last step is copied as a whole word, hence the slack. (The room of Extended
  // Wylie is never touched, and so never in memory, in the other reading.)
  static constexpr std::size_t romanised_size = ewts_lookahead + block_size + 8;
  struct buffer {
    std::array<char, romanised_size> text;
    std::array<char, ewts_growth * romanised_size + longest_ewts_replacement> letter_code;
    std::array<spelling_start, block_size / sync_spacing + 8> starts;
    normalised_block block;
  };
  buffer& buffer_of(std::uint64_t block) const noexcept {
    return buffers_[static_cast<std::size_t>(block % settings_.kept_blocks)];
  }
  char* text() noexcept;
  std::size_t room() const noexcept;
  void take(std::size_t held, std::size_t size, bool last);
  void normalise_block(bool last);
  void report_capital(char capital, std::size_t position);
  // The bytes kept back at the end of a block, for the steps there to see.
  std::size_t carry() const noexcept { return settings_.ewts ? ewts_lookahead : longest_carry; }

  normaliser_settings settings_;
  common::byte_sink output_;
  common::report_sink reports_;
  common::text_filter filters_[2];
  common::line_cursor lines_;
  std::uint64_t offset_ = 0;             // the input offset of text()[0]
  std::uint64_t letter_code_offset_ = 0; // the letter-code offset of its letter code
  std::size_t filled_ = 0;               // bytes of text at text()[0]
  std::uint64_t next_block_ = 0;

  std::unique_ptr<buffer[]> buffers_;
  replacement_buffer replacement_;
  std::unique_ptr<ewts_replacement> ewts_replacement_;
  window_forms windows_;
  shad_space_join join_shad_spaces_ = nullptr;
};

// The line loop of sylvert1: normalises the whole input, reporting capitals on the
// standard error stream.
void normalise_lines(common::text_input& input, common::byte_output& output);

} // namespace sylvert::normaliser
