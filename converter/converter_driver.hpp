// SPDX-License-Identifier: Apache-2.0
#pragma once
// The conversion of letter-code text into Tibetan script, as a state that the caller
// owns: text is fed in chunks of any size, the output goes to a sink, the reports to
// another, and the result is the same whatever the chunks. Memory stays fixed: a syllable
// needs only its first 128 codes (the rest is dropped by the too-long rule) and a line end
// only the character before it.

#include "common/checked_output.hpp"
#include "common/line_cursor.hpp"
#include "common/report.hpp"
#include "common/text_filter.hpp"
#include "common/text_input.hpp"
#include "converter/code_buffer.hpp"
#include "converter/diagnostics.hpp"
#include "converter/output_encoding.hpp"
#include "converter/remembered_runs.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace sylvert::converter {

// The most bytes one block holds, and so one read of feed_from asks for.
inline constexpr std::size_t block_size = std::size_t{1} << 16;
// The most code units one piece of output can append: a too-long report, a syllable of
// 127 codes composed at up to four units each, and a spelling report, then a ")". With
// reports left out of the text, a syllable is replaced by its input text: at most four
// bytes of romanised text a code, fewer than the report would take.
inline constexpr std::size_t most_units_per_code = 4;
inline constexpr std::size_t largest_piece =
    too_long_text.size() + most_units_per_code * longest_syllable + longest_spelling_report + 1;
static_assert(remembered_runs::most_units <= largest_piece);

// Sizes that tests and fuzzers set small, so that the ends of blocks, early writes of the
// output and the evictions of remembered runs happen in small inputs. The defaults are
// the sizes a conversion runs with; other sizes change when things happen, never a byte
// of the result. Values out of range are taken as the nearest in range.
struct limits {
  std::size_t block_bytes = block_size;             // 1 to block_size
  std::size_t output_units = code_buffer::capacity; // largest_piece to code_buffer::capacity
  unsigned cache_bits = remembered_runs::most_bits; // 1 to most_bits
};

struct converter_settings {
  output_format format = output_format::utf16le;
  // Reports written into the text where their syllable stood; or, without, the offending
  // codes written as their own input text, so that nothing is lost.
  bool inline_reports = true;
  // Whether the input is read as text (byte-order mark, CR LF, 0x1A); a caller that has
  // done so already turns it off.
  bool filter_input = true;
  // Digits as Tibetan digits (Extended Wylie).
  bool tibetan_digits = false;
  // Whether each text fed is the start of an input, where a byte-order mark is skipped;
  // a caller that feeds the later parts of one input as texts of their own turns it off.
  bool text_starts = true;
  limits sizes{};
  // The text read as UTF-8, as the pipeline and the command read it: a character that is
  // not ASCII ends the syllable before it and is copied, bytes that are no UTF-8 are
  // reported and written as U+FFFD. Off, as for sylvert3, every byte is a letter code, and
  // one from 0x80 up belongs to the syllable it stands in.
  bool utf8_text = false;
  // Extended Wylie's conventions in the letter code of its reading: a line end gets no
  // tsheg, a syllable without a vowel has the inherent a ("c" is ca), and the overlong
  // two-byte form of an ASCII character (C1 8E) is that character, copied.
  bool ewts = false;
};

// Where the letter code came from, for a conversion whose input was made from other text:
// the positions and the text of the user's input behind each letter-code byte.
class origin_map {
public:
  struct origin {
    std::uint64_t offset; // in the user's input
    common::line_column position;
  };
  // The origin of the letter-code byte at offset at, or of the end of the text there. The
  // offset lies in the last two blocks that were converted.
  virtual origin find_origin(std::uint64_t at) = 0;
  // Appends the user's input from offset begin to offset end to piece, each byte as the
  // code unit of its value.
  virtual void append_input(std::uint64_t begin, std::uint64_t end, code_buffer& piece) = 0;

protected:
  ~origin_map() = default;
};

class converter_state final : private reporter {
public:
  converter_state(const converter_settings& settings, common::byte_sink output,
                  common::report_sink reports, origin_map* origins = nullptr);

  // Converts bytes of text that follow what was fed before.
  void feed(const char* data, std::size_t size);
  // Reads the text from source until it returns 0, converting as it goes: read(user,
  // buffer, capacity) fills buffer with up to capacity bytes and returns their count.
  void feed_from(std::size_t (*read)(void* user, char* buffer, std::size_t capacity), void* user);
  // Ends the text: converts what was held back and writes the rest of the output. The
  // state is then ready for a new text.
  void finish();

private:
  void start_text();
  // Converts text()[0, carried_ + size) after the held bytes and size fresh ones have
  // been placed after the carried ones.
  void convert_block(std::size_t size, bool last);
  void convert_filtered(std::size_t size, bool last);
  std::size_t skip_long_syllable(std::size_t size, bool last);
  void begin_long_syllable(std::size_t limit, std::size_t size);
  void end_long_syllable(std::uint64_t end);
  void scan_text(std::size_t end);
  template <remembered_runs::spread_form form>
  std::size_t append_remembered_runs(std::string_view view);
  std::size_t scan_and_remember(std::string_view view, std::size_t position, std::size_t end,
                                std::uint64_t key);
  void write_units();
  void make_room(std::size_t units);
  char* text() noexcept { return window_.data() + 1; }

  // reporter
  void deliver(const report& r, code_buffer& piece) override;
  void write_dropped(std::string_view codes, code_buffer& piece) override;
  void append_input(std::string_view codes, code_buffer& piece);
  std::uint64_t offset_of(const char* code) noexcept {
    return text_offset_ + static_cast<std::uint64_t>(code - text());
  }
  origin_map::origin find_origin(std::uint64_t at);
  void take_invalid_utf8(const report& r, code_buffer& piece);
  void close_invalid_utf8();

  converter_settings settings_;
  common::byte_sink output_;
  common::report_sink reports_;
  origin_map* origins_;

  common::text_filter filter_;
  common::line_cursor lines_;
  std::uint64_t text_offset_ = 0; // the offset of text()[0] in the filtered input
  std::size_t carried_ = 0;       // bytes of an unfinished syllable at text()[0]

  // A syllable of more than 127 codes that goes on past the end of a block: its first
  // codes are converted at once, the rest dropped as it comes, and its reports are held
  // until its end is known.
  struct held_report {
    common::located_report report;
    std::array<char, 512> text;
  };
  bool in_long_syllable_ = false;
  bool holding_ = false;
  std::array<held_report, 2> held_{};
  std::size_t held_count_ = 0;

  // A run of bytes that are no UTF-8 is one report and one U+FFFD, also when the end of a
  // block cuts it: its report waits until the run is known to have ended.
  bool invalid_open_ = false;
  std::uint64_t invalid_end_ = 0; // the offset after its last byte
  common::located_report invalid_{};

  // An unfinished syllable at the end of a block is carried into the next one; more than
  // its first 128 codes are never needed to convert it exactly.
  static constexpr std::size_t longest_carry = longest_syllable;
  // window_[0] holds the character before the text, for the line-end rule; then come the
  // carried syllable, the held bytes of the text filter and the block just read.
  std::array<char, 1 + longest_carry + common::most_held_bytes + block_size> window_;
  // A bit for each byte of the window that ends a syllable, and room for the word after
  // the one that holds the last of them.
  std::array<std::uint8_t, (sizeof window_ + 7) / 8 + 16> end_marks_;
  code_buffer units_;
  remembered_runs remembered_;
};

// The line loop of sylvert3: converts the whole input to UTF-16LE with a byte-order mark,
// reporting on the standard error stream and in the output.
void convert_lines(common::text_input& input, common::byte_output& output);

} // namespace sylvert::converter
