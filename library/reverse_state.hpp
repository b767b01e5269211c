// SPDX-License-Identifier: Apache-2.0
#pragma once
// The way back: Tibetan script in UTF-8 (a byte-order mark skipped) or in UTF-16 with a
// byte-order mark, either byte order, to romanised text that the pipeline turns into the
// same script again. Fed in chunks of any size; memory stays fixed.
//
// Each syllable (the letters and signs between two marks) is read as letter code by the
// converter's reader and spelled by the normaliser's romaniser; tsheg, shad, line ends,
// brackets and digits are spelled as the normaliser reads them back. The tsheg that the
// converter adds before a line end after a syllable is dropped, as it comes back: ཀ་
// and a line end is "ka" and a line end. What has no spelling is copied and reported: a
// character, or a syllable whose letters no romanised text writes (ཀྲྱ, the subscripts
// ra and ya under one ka, which no cluster holds).
//
// With ewts, the forward reading of Extended Wylie gives every valid UTF-8 text back byte
// for byte, so nothing is copied or reported: a syllable without a spelling, or with its
// marks out of the converter's order (U+0F40 U+0F7C U+0FB1), is written as \u escapes of
// its characters in their order; a Tibetan sign takes its Extended Wylie form ("@" for
// U+0F04) or an escape; text that is no Tibetan goes in brackets ("[New York]"), with "[",
// "]" and "\" escaped in it and control characters (CR, tab aside) as escapes; the space
// is "_", and a tsheg before a line end is written, as nothing adds it there.

#include "common/report.hpp"
#include "converter/code_buffer.hpp"
#include "converter/tibetan_reader.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sylvert::library {

struct reverse_settings {
  bool crlf = false; // line ends written CR LF, else LF
  // The Extended Wylie scheme's "_" for the space (U+0020) and digits for the Tibetan
  // digits, which without it have no spelling; escapes and brackets for the rest, and the
  // UTF-8 byte-order mark kept as a character ("\uFEFF").
  bool ewts = false;
  bool text_starts = true; // a byte-order mark may begin the text
};

class reverse_state {
public:
  reverse_state(const reverse_settings& settings, common::byte_sink output,
                common::report_sink reports);

  void feed(const char* data, std::size_t size);
  void feed_from(std::size_t (*read)(void* user, char* buffer, std::size_t capacity), void* user);
  void finish();

private:
  enum class encoding : std::uint8_t { undecided, utf8, utf16le, utf16be };
  enum class last_piece : std::uint8_t { line_start, mark, other };

  void decode(const unsigned char* data, std::size_t size);
  void decode_utf8(const unsigned char* data, std::size_t size);
  std::size_t read_syllables(const unsigned char* data, std::size_t size);
  void decode_utf16(const unsigned char* data, std::size_t size);
  void invalid(std::uint64_t offset, std::size_t bytes);
  void close_invalid() {
    if (invalid_.open)
      report_invalid();
  }
  void report_invalid();
  void take(char32_t character, std::uint64_t offset);
  void take_mark(char32_t character, std::uint64_t offset);
  void flush_syllable();
  bool converter_writes(std::string_view letter_code, std::u16string_view units);
  void report_disorder(converter::mark_disorder disorder, std::size_t length);
  void copy_unspelled(std::u16string_view syllable, std::string_view why = {});
  void write_tsheg();
  void no_form(char32_t character, std::uint64_t offset);
  void take_ewts_mark(char32_t character);
  void write_ewts_sign(char32_t character);
  void write_escape(char32_t character);
  void write_bracketed(char32_t character);
  void close_bracket() {
    if (bracket_open_)
      end_bracket();
  }
  void end_bracket();
  // The last byte written, '\n' at the start of a text: some forms read otherwise after
  // it (a tsheg, " ", after a shad, "/", is the space of "/ ").
  char last_byte() const { return out_size_ > 0 ? out_[out_size_ - 1] : flushed_last_; }
  void release_held_cr();
  void close_no_form();
  void write(std::string_view bytes);
  // The first size bytes of an array of padding bytes: copied whole, a copy of fixed size
  // that the compiler makes a few moves, where the buffer has room.
  template <std::size_t padding> void write_padded(const char* bytes, std::size_t size) {
    if (out_size_ + padding > out_.size())
      return write({bytes, size});
    std::memcpy(out_.data() + out_size_, bytes, padding);
    out_size_ += size;
  }
  void flush_output();

  reverse_settings settings_;
  common::byte_sink output_;
  common::report_sink reports_;

  encoding encoding_ = encoding::undecided;
  std::array<unsigned char, 4> held_{}; // bytes of a character (or a mark) not yet whole
  std::size_t held_size_ = 0;
  std::uint64_t offset_ = 0;      // of the next byte fed
  std::uint64_t held_offset_ = 0; // of held_[0]
  char16_t high_surrogate_ = 0;

  // The place of the next character: line, and column in characters.
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 1;

  // The syllable being read, and where it began.
  // The converter writes at most four units for each of a syllable's 127 codes.
  std::array<char16_t, 512> syllable_{};
  std::size_t syllable_size_ = 0;
  std::uint64_t syllable_column_ = 1;
  std::uint64_t syllable_offset_ = 0;
  // Where a syllable's plain spelling is tried: the converter's writing of it.
  std::unique_ptr<converter::code_buffer> written_;

  last_piece last_ = last_piece::line_start;
  bool held_tsheg_ = false;
  bool held_cr_ = false;
  std::uint64_t held_cr_offset_ = 0;

  // A run of characters without a spelling, reported once when it ends.
  struct run {
    bool open = false;
    char32_t first = 0;
    std::uint64_t line = 0, column = 0, offset = 0, length = 0;
  };
  run no_form_;
  run invalid_;

  // Syllables read before: real text has few different ones. A syllable of at most
  // fifteen characters, all of the Tibetan block, is its key: the low bytes of its
  // characters, eight in lo and seven in hi, and its length in the top byte of hi.
  struct syllable_key {
    std::uint64_t lo = 0, hi = 0;
    bool operator==(const syllable_key&) const = default;
  };
  static constexpr std::size_t most_cached_units = 15;
  struct alignas(64) cached {
    syllable_key key;                // hi 0: an empty entry
    std::array<char, 46> text{};     // the spelling
    std::uint8_t romanised_size = 0; // 0: a syllable without a spelling, copied
    converter::mark_disorder disorder = converter::mark_disorder::none; // reported each time
  };
  static syllable_key key_of(std::u16string_view units);
  const cached* find(const syllable_key& key) const;
  void remember(const syllable_key& key, std::string_view spelled,
                converter::mark_disorder disorder);
  void place(const cached& entry);
  std::vector<cached> cache_;
  unsigned cache_bits_;          // the cache holds 1 << cache_bits_ entries
  std::size_t cache_filled_ = 0; // entries that are not empty

  // Text that is no Tibetan, in brackets under ewts: whether one is open, the bytes in it,
  // and the spaces read in it not yet written (after its last character they are "_").
  bool bracket_open_ = false;
  std::size_t bracket_bytes_ = 0;
  std::size_t bracket_spaces_ = 0;

  std::array<char, std::size_t{1} << 16> out_;
  std::size_t out_size_ = 0;
  char flushed_last_ = '\n';
};

} // namespace sylvert::library
