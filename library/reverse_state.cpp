// SPDX-License-Identifier: Apache-2.0
#include "library/reverse_state.hpp"

#include "converter/diagnostics.hpp"
#include "converter/syllable_analyser.hpp"
#include "converter/tibetan_reader.hpp"
#include "normaliser/ewts_reading.hpp"
#include "normaliser/letter_code_romaniser.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sylvert::library {

namespace {

// The cache of syllables read: 2^11 entries at first (128 KiB), twice as many whenever
// half of them are filled, up to 2^16 (4 MiB): the some twenty thousand different
// syllables of real text all stay, while a short text pays for a small table. A key is
// looked for from its place on, up to cache_probes entries; where a new one finds none
// free there, it takes the place of the entry at its own. (Against sets of two entries
// hashed unit by unit, which missed one syllable in a hundred of real text: sylvert -j1
// on the 252 MB of the real-text corpus's Unicode 1.14 s before, 0.73 s after.)
constexpr unsigned first_cache_bits = 11;
constexpr unsigned most_cache_bits = 16;
constexpr std::size_t cache_probes = 8;
constexpr std::size_t output_block = std::size_t{1} << 16;

// The spelling of one letter code of a mark, as the normaliser reads it back: the tsheg
// "/" is a space, the shad "," a slash.
struct mark_spelling {
  std::array<char, normaliser::longest_spelling> bytes{};
  std::size_t size = 0;
  explicit mark_spelling(char code) : size(normaliser::romanise({&code, 1}, bytes.data())) {}
  std::string_view view() const { return {bytes.data(), size}; }
};
const mark_spelling tsheg_spelling('/');
const mark_spelling shad_spelling(',');

// The UTF-8 of c, at most four bytes, at out; returns their count.
std::size_t encode_utf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// The escape of c, "\u0F40" (or "\U0001F600" past the first plane), at out, at most ten
// bytes; returns their count.
std::size_t escape_text(char32_t c, char* out) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  const std::size_t digits = c > 0xFFFF ? 8 : 4;
  out[0] = '\\';
  out[1] = c > 0xFFFF ? 'U' : 'u';
  for (std::size_t k = 0; k < digits; ++k)
    out[2 + k] = hex[(c >> (4 * (digits - 1 - k))) & 0xF];
  return 2 + digits;
}

// Fibonacci hashing of both halves of a key: the high bits of the product, in which
// every byte counts.
std::size_t place_of(std::uint64_t lo, std::uint64_t hi, unsigned bits) {
  const std::uint64_t mixed = (lo * 0x9E3779B97F4A7C15ull ^ hi) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(mixed >> (64 - bits));
}

// Whether the Extended Wylie reading turns romanised into exactly letter_code: it reads
// some spellings of the classic rules otherwise ("r-i", where "-i" is the reversed i).
bool ewts_reads_back_as(std::string_view romanised, std::string_view letter_code) {
  normaliser::ewts_replacement step;
  std::size_t at = 0, matched = 0;
  while (at < romanised.size()) {
    at += normaliser::ewts_step(romanised.data() + at, romanised.size() - at, step);
    const std::string_view codes(step.bytes.data(), step.size);
    if (step.lowered_capital || letter_code.substr(matched, codes.size()) != codes)
      return false;
    matched += codes.size();
  }
  return matched == letter_code.size();
}

// The spelling the search has taken, in romanised text that reads back as its letter code.
struct taken_spelling {
  std::array<char, normaliser::longest_spelling * converter::longest_read_spelling> romanised{};
  std::size_t size = 0;
  bool ewts = false;
  std::array<char, converter::longest_read_spelling> code{}; // the letter code taken
  std::size_t code_size = 0;

  static bool accept(void* user, std::string_view letter_code) {
    auto& self = *static_cast<taken_spelling*>(user);
    if (self.ewts) {
      self.code_size = std::min(letter_code.size(), self.code.size());
      std::copy_n(letter_code.begin(), self.code_size, self.code.begin());
    }
    self.size = normaliser::romanise(letter_code, self.romanised.data());
    const std::string_view romanised(self.romanised.data(), self.size);
    return normaliser::reads_back_as(romanised, letter_code) &&
           (!self.ewts || ewts_reads_back_as(romanised, letter_code));
  }
};

// Under ewts, the Tibetan signs that stand alone with a form of their own, beside those
// of one byte: the tsa-phru "^" is left out, as it moves to the end of a syllable after
// it ("^kha" is U+0F41 U+0F39).
struct ewts_form {
  char32_t character;
  std::string_view spelling;
};
constexpr std::array<ewts_form, 4> longer_ewts_forms = {{
    {U'\u0F0E', "//"},
    {U'\u0F35', "~X"},
    {U'\u0F82', "~M`"},
    {U'\u0F83', "~M"},
}};

// Whether a tsheg written " " after the byte last would read as something else: a run of
// spaces is one tsheg, and the spaces after a shad or gter tsheg are one space.
constexpr bool space_clashes_after(char last) {
  return last == ' ' || last == '/' || last == ';' || last == '|' || last == ':';
}

// Whether a digit written as itself after the byte last reads as a digit: after a letter
// it would be read as part of the syllable ("ka1", a bad suffix).
constexpr bool digit_stands_after(char last) {
  return last == '\n' || last == ' ' || last == '_' || last == ']' || last == '/' ||
         (last >= '0' && last <= '9');
}

// Characters that no bracket shows as they stand: controls, and the byte-order mark.
constexpr bool needs_escape(char32_t c) {
  return (c < 0x20 && c != U'\t') || (c >= 0x7F && c < 0xA0) || c == 0xFEFF;
}

} // namespace

reverse_state::reverse_state(const reverse_settings& settings, common::byte_sink output,
                             common::report_sink reports)
    : settings_(settings), output_(output), reports_(reports),
      cache_(std::size_t{1} << first_cache_bits), cache_bits_(first_cache_bits) {}

void reverse_state::feed(const char* data, std::size_t size) {
  decode(reinterpret_cast<const unsigned char*>(data), size);
}

void reverse_state::feed_from(std::size_t (*read)(void*, char*, std::size_t), void* user) {
  std::array<char, output_block> buffer;
  while (const std::size_t size = read(user, buffer.data(), buffer.size()))
    feed(buffer.data(), size);
}

void reverse_state::finish() {
  if (encoding_ == encoding::undecided && held_size_ == 2 &&
      ((held_[0] == 0xFF && held_[1] == 0xFE) || (held_[0] == 0xFE && held_[1] == 0xFF))) {
    // A UTF-16 byte-order mark alone: an empty text, as sylvert3 writes one.
    held_size_ = 0;
  } else if (encoding_ == encoding::undecided && held_size_ > 0) {
    // Fewer bytes than a byte-order mark: UTF-8.
    encoding_ = encoding::utf8;
    const std::array<unsigned char, 4> bytes = held_;
    const std::size_t size = held_size_;
    held_size_ = 0;
    offset_ -= size;
    decode(bytes.data(), size);
  }
  if (held_size_ > 0 || high_surrogate_ != 0) {
    invalid(held_offset_, held_size_ + (high_surrogate_ != 0 ? 2 : 0));
    held_size_ = 0;
    high_surrogate_ = 0;
  }
  close_invalid();
  flush_syllable();
  if (held_tsheg_)
    write_tsheg();
  close_bracket();
  release_held_cr();
  close_no_form();
  flush_output();
  flushed_last_ = '\n';
  // Ready for a new text.
  encoding_ = encoding::undecided;
  offset_ = 0;
  line_ = 1;
  column_ = 1;
  last_ = last_piece::line_start;
}

void reverse_state::decode(const unsigned char* data, std::size_t size) {
  if (encoding_ == encoding::undecided) {
    // The byte-order mark decides, once its first three bytes are there.
    while (size > 0 && held_size_ < 3) {
      if (held_size_ == 0)
        held_offset_ = offset_;
      held_[held_size_++] = *data++;
      --size;
      ++offset_;
    }
    if (held_size_ < 3 && settings_.text_starts)
      return;
    std::size_t skip = 0;
    if (!settings_.text_starts) {
      encoding_ = encoding::utf8;
    } else if (held_[0] == 0xEF && held_[1] == 0xBB && held_[2] == 0xBF && !settings_.ewts) {
      encoding_ = encoding::utf8;
      skip = 3;
    } else if (held_[0] == 0xFF && held_[1] == 0xFE) {
      encoding_ = encoding::utf16le;
      skip = 2;
    } else if (held_[0] == 0xFE && held_[1] == 0xFF) {
      encoding_ = encoding::utf16be;
      skip = 2;
    } else {
      encoding_ = encoding::utf8;
    }
    const std::array<unsigned char, 4> bytes = held_;
    const std::size_t held = held_size_;
    held_size_ = 0;
    offset_ -= held - skip;
    decode(bytes.data() + skip, held - skip);
  }
  if (encoding_ == encoding::utf8)
    decode_utf8(data, size);
  else
    decode_utf16(data, size);
}

// UTF-8 as RFC 3629 has it: no overlong forms, no surrogates, nothing past U+10FFFF. A
// byte that begins no valid sequence, or a sequence cut short, is skipped and reported.
// Most of a Tibetan text: syllables of letters and signs, each after a tsheg, in UTF-8,
// with nothing else held. Taken here with the state in locals; returns the bytes read, 0
// where the text at data is not of that kind.
std::size_t reverse_state::read_syllables(const unsigned char* data, std::size_t size) {
  if (invalid_.open || held_cr_ || no_form_.open || bracket_open_ ||
      (syllable_size_ == 0 && !held_tsheg_))
    return 0;
  std::size_t i = 0;
  std::size_t units = syllable_size_;
  // The cache key of the syllable, made as it is read, and looked up here when a tsheg
  // ends it: a loop over its characters at its end costs a second mispredicted branch
  // (sylvert -j1 on the 252 MB of the real-text corpus's Unicode: 0.72 s with the loop,
  // 0.68 s without, medians of 9).
  syllable_key key =
      units <= most_cached_units ? key_of({syllable_.data(), units}) : syllable_key{};
  key.hi &= ~(std::uint64_t{0xFF} << 56);
  std::uint64_t characters = 0;
  bool tsheg_after_syllable = false;
  while (size - i >= 3 && data[i] == 0xE0 && (data[i + 1] & 0xFC) == 0xBC &&
         (data[i + 2] & 0xC0) == 0x80) {
    const unsigned low = (data[i + 1] & 0x03) << 6 | (data[i + 2] & 0x3F);
    if (converter::tibetan_syllable_characters[low] && units < syllable_.size()) {
      if (units == 0 && tsheg_after_syllable) {
        // The tsheg before this syllable, which no line end follows: after a syllable it
        // is " " under ewts too.
        held_tsheg_ = false;
        last_ = last_piece::mark;
        write_padded<normaliser::longest_spelling>(tsheg_spelling.bytes.data(),
                                                   tsheg_spelling.size);
      } else if (units == 0) {
        write_tsheg();
      }
      if (units == 0) {
        syllable_column_ = column_ + characters;
        syllable_offset_ = offset_ + i;
      }
      if (units < 8)
        key.lo |= std::uint64_t{low} << (8 * units);
      else if (units < most_cached_units)
        key.hi |= std::uint64_t{low} << (8 * (units - 8));
      syllable_[units++] = static_cast<char16_t>(0x0F00 | low);
    } else if (low == 0x0B && units > 0) {
      const cached* entry = nullptr;
      if (units <= most_cached_units) {
        key.hi |= std::uint64_t{units} << 56;
        entry = find(key);
      }
      if (entry != nullptr && entry->romanised_size != 0 &&
          entry->disorder == converter::mark_disorder::none) {
        write_padded<std::tuple_size_v<decltype(entry->text)>>(entry->text.data(),
                                                               entry->romanised_size);
        last_ = last_piece::other;
      } else {
        syllable_size_ = units;
        flush_syllable();
      }
      // A tsheg after a syllable is held: a line end may follow.
      key = {};
      held_tsheg_ = true;
      tsheg_after_syllable = true;
      units = 0;
    } else {
      break;
    }
    ++characters;
    i += 3;
  }
  syllable_size_ = units;
  column_ += characters;
  offset_ += i;
  return i;
}

void reverse_state::decode_utf8(const unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size;) {
    if (held_size_ == 0 && data[i] < 0x80) {
      close_invalid();
      take(data[i], offset_);
      ++offset_;
      ++i;
      continue;
    }
    // The Tibetan block, U+0F00 to U+0FFF, is E0 BC 80 to E0 BF BF.
    if (held_size_ == 0 && data[i] == 0xE0 && size - i >= 3 && (data[i + 1] & 0xFC) == 0xBC &&
        (data[i + 2] & 0xC0) == 0x80) {
      const std::size_t fast = read_syllables(data + i, size - i);
      if (fast > 0) {
        i += fast;
        continue;
      }
      close_invalid();
      take(0x0F00 | (data[i + 1] & 0x03) << 6 | (data[i + 2] & 0x3F), offset_);
      offset_ += 3;
      i += 3;
      continue;
    }
    if (held_size_ == 0)
      held_offset_ = offset_;
    held_[held_size_++] = data[i];
    ++offset_;
    ++i;
    const unsigned char lead = held_[0];
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    bool bad = length == 0;
    if (!bad && held_size_ >= 2) {
      const unsigned char second = held_[held_size_ - 1];
      unsigned char low = 0x80, high = 0xBF;
      if (held_size_ == 2) {
        low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
      }
      if (second < low || second > high) {
        // The byte that breaks the sequence may begin the next one.
        held_size_ -= 1;
        invalid(held_offset_, held_size_);
        held_size_ = 0;
        --i;
        --offset_;
        continue;
      }
    }
    if (bad) {
      invalid(held_offset_, 1);
      held_size_ = 0;
      continue;
    }
    if (held_size_ < length)
      continue;
    char32_t c = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k)
      c = (c << 6) | (held_[k] & 0x3F);
    held_size_ = 0;
    close_invalid();
    take(c, held_offset_);
  }
}

void reverse_state::decode_utf16(const unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (held_size_ == 0 && high_surrogate_ == 0)
      held_offset_ = offset_;
    held_[held_size_++] = data[i];
    ++offset_;
    if (held_size_ < 2)
      continue;
    held_size_ = 0;
    const char16_t unit = encoding_ == encoding::utf16le
                              ? static_cast<char16_t>(held_[0] | held_[1] << 8)
                              : static_cast<char16_t>(held_[1] | held_[0] << 8);
    if (high_surrogate_ != 0) {
      const std::uint64_t at = offset_ - 4;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        const char32_t c = 0x10000 + ((high_surrogate_ - 0xD800) << 10) + (unit - 0xDC00);
        high_surrogate_ = 0;
        close_invalid();
        take(c, at);
        continue;
      }
      high_surrogate_ = 0;
      invalid(at, 2);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_surrogate_ = unit;
      held_offset_ = offset_ - 2;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      invalid(offset_ - 2, 2);
    } else {
      close_invalid();
      take(unit, offset_ - 2);
    }
  }
}

void reverse_state::invalid(std::uint64_t offset, std::size_t bytes) {
  if (invalid_.open && invalid_.offset + invalid_.length == offset) {
    invalid_.length += bytes;
    return;
  }
  close_invalid();
  invalid_ = {true, 0, line_, column_, offset, bytes};
}

void reverse_state::report_invalid() {
  invalid_.open = false;
  // Earlier reports first: a run without a spelling that stands before the bytes.
  close_no_form();
  const std::string_view text = encoding_ == encoding::utf8 ? "invalid UTF-8" : "invalid UTF-16";
  reports_({common::report_kind::invalid_encoding, invalid_.line, invalid_.column, invalid_.length,
            text, invalid_.offset});
}

void reverse_state::take(char32_t c, std::uint64_t offset) {
  if (converter::is_syllable_character(c)) {
    close_bracket();
    if (held_tsheg_)
      write_tsheg();
    release_held_cr();
    close_no_form();
    if (syllable_size_ == syllable_.size())
      flush_syllable(); // a syllable this long is no spelling; it is spelled in parts
    if (syllable_size_ == 0) {
      syllable_column_ = column_;
      syllable_offset_ = offset;
    }
    syllable_[syllable_size_++] = static_cast<char16_t>(c);
    ++column_;
    return;
  }
  // A digit right after a syllable would be read as one of its letters (ka1 is a bad
  // suffix): no romanised text writes U+0F40 and a digit 1 after it, so the syllable is
  // copied, as the way forward copies Tibetan script.
  // Under ewts the digit takes a form that stands there instead.
  const bool digit = c >= U'0' && c <= U'9' && !settings_.ewts;
  if (digit && syllable_size_ > 0) {
    copy_unspelled({syllable_.data(), syllable_size_}, " before a digit");
    syllable_size_ = 0;
    last_ = last_piece::other;
  }
  flush_syllable();
  take_mark(c, offset);
}

void reverse_state::take_mark(char32_t c, std::uint64_t offset) {
  if (settings_.ewts)
    return take_ewts_mark(c);
  if (c == U'\n') {
    held_cr_ = false;
    // The converter adds a tsheg before a line end after anything but a tsheg or shad.
    if (held_tsheg_ && last_ != last_piece::other)
      write_tsheg();
    held_tsheg_ = false;
    close_no_form();
    write(settings_.crlf ? "\r\n" : "\n");
    last_ = last_piece::line_start;
    ++line_;
    column_ = 1;
    return;
  }
  if (held_tsheg_ && (held_cr_ || c != U'\r'))
    write_tsheg();
  release_held_cr();
  if (c == U'\r') {
    held_cr_ = true;
    held_cr_offset_ = offset;
    ++column_;
    return;
  }
  if (c == U'\u0F0B') {
    close_no_form();
    held_tsheg_ = true;
    ++column_;
    return;
  }
  std::string_view spelled;
  char single = 0;
  if (c == U'\u0F0D') {
    spelled = shad_spelling.view();
  } else if (c == U'(' || c == U')' || (c >= U'0' && c <= U'9')) {
    single = static_cast<char>(c);
  } else if (settings_.ewts && c == U' ') {
    single = '_';
  } else if (settings_.ewts && c >= U'\u0F20' && c <= U'\u0F29') {
    single = static_cast<char>('0' + (c - U'\u0F20'));
  }
  if (single != 0)
    spelled = std::string_view(&single, 1);
  if (spelled.empty()) {
    no_form(c, offset);
    last_ = last_piece::other;
  } else {
    close_no_form();
    write(spelled);
    last_ = c == U'\u0F0D' ? last_piece::mark : last_piece::other;
  }
  ++column_;
}

// A CR held in case a line feed came next: none did, and a lone CR has no romanised
// form.
void reverse_state::release_held_cr() {
  if (!held_cr_)
    return;
  held_cr_ = false;
  no_form(U'\r', held_cr_offset_);
}

// Under ewts: every character but a syllable's has a form that reads back as itself.
void reverse_state::take_ewts_mark(char32_t c) {
  if (held_tsheg_)
    write_tsheg(); // before a line end too: the way forward adds none there
  ++column_;
  last_ = last_piece::other;
  if (c == U'\n' || c == U'\u0F0B' || (c >= U'\u0F00' && c <= U'\u0FFF'))
    close_bracket();
  if (c == U'\n') {
    write(settings_.crlf ? "\r\n" : "\n");
    last_ = last_piece::line_start;
    ++line_;
    column_ = 1;
  } else if (c == U'\u0F0B') {
    held_tsheg_ = true;
  } else if (c >= U'\u0F00' && c <= U'\u0FFF') {
    write_ewts_sign(c);
  } else if (c == U' ' && bracket_open_) {
    ++bracket_spaces_; // inside the bracket if more of its text follows
  } else if (c == U' ') {
    write("_");
  } else if (needs_escape(c) && !bracket_open_) {
    write_escape(c); // a CR as \u000D: the way forward writes the line ends as it is told
  } else {
    write_bracketed(c);
  }
}

// A Tibetan character outside a syllable: its form, or an escape where it has none or
// its form would read otherwise after what stands before it (a shad after a shad, "//",
// is U+0F0E).
void reverse_state::write_ewts_sign(char32_t c) {
  const char last = last_byte();
  if (c >= U'\u0F20' && c <= U'\u0F29' && digit_stands_after(last)) {
    const char digit = static_cast<char>('0' + (c - U'\u0F20'));
    return write({&digit, 1});
  }
  if (c == U'\u0F0D' && last != '/')
    return write(shad_spelling.view());
  for (const normaliser::ewts_sign& sign : normaliser::ewts_signs)
    if (sign.character == c && c != U'\u0F39')
      return write({&sign.spelling, 1});
  for (const ewts_form& form : longer_ewts_forms)
    if (form.character == c && !(form.spelling[0] == '/' && last == '/'))
      return write(form.spelling);
  write_escape(c);
}

void reverse_state::write_escape(char32_t c) {
  std::array<char, 12> text;
  write({text.data(), escape_text(c, text.data())});
}

// A character of text that is no Tibetan, in a bracket, the spaces before it in the same
// bracket with it: "[New York]". The way forward looks for the closing bracket within
// ewts_lookahead bytes, so a long text takes several ("[...][...]").
void reverse_state::write_bracketed(char32_t c) {
  constexpr std::size_t most_bracket_bytes = normaliser::ewts_lookahead - 64;
  for (std::size_t pending = bracket_spaces_ + 1; pending > 0; --pending) {
    const char32_t character = pending == 1 ? c : U' ';
    if (bracket_open_ && bracket_bytes_ >= most_bracket_bytes) {
      write("]");
      bracket_open_ = false;
    }
    if (!bracket_open_) {
      write("[");
      bracket_open_ = true;
      bracket_bytes_ = 0;
    }
    std::array<char, 12> bytes;
    std::size_t size = 0;
    if (needs_escape(character)) {
      size = escape_text(character, bytes.data());
    } else {
      if (character == U'[' || character == U']' || character == U'\\')
        bytes[size++] = '\\';
      size += encode_utf8(character, bytes.data() + size);
    }
    write({bytes.data(), size});
    bracket_bytes_ += size;
  }
  bracket_spaces_ = 0;
}

// Ends the bracket open, the spaces after its last character written "_".
void reverse_state::end_bracket() {
  write("]");
  bracket_open_ = false;
  for (; bracket_spaces_ > 0; --bracket_spaces_)
    write("_");
}

void reverse_state::write_tsheg() {
  held_tsheg_ = false;
  last_ = last_piece::mark;
  if (settings_.ewts && space_clashes_after(last_byte()))
    return write_escape(U'\u0F0B');
  write_padded<normaliser::longest_spelling>(tsheg_spelling.bytes.data(), tsheg_spelling.size);
}

// A syllable is looked up as it stands in the input, before it is normalised: real text
// repeats a few thousand syllables, and a syllable met before costs one comparison.
void reverse_state::flush_syllable() {
  if (syllable_size_ == 0)
    return;
  const std::u16string_view raw(syllable_.data(), syllable_size_);
  syllable_size_ = 0;
  last_ = last_piece::other;
  const bool cacheable = raw.size() <= most_cached_units;
  const syllable_key key = cacheable ? key_of(raw) : syllable_key{};
  if (const cached* entry = cacheable ? find(key) : nullptr) {
    if (entry->romanised_size == 0)
      return copy_unspelled(raw); // reported again where it stands
    if (entry->disorder != converter::mark_disorder::none)
      report_disorder(entry->disorder, raw.size());
    return write_padded<std::tuple_size_v<decltype(entry->text)>>(entry->text.data(),
                                                                  entry->romanised_size);
  }
  std::array<char16_t, std::tuple_size_v<decltype(syllable_)>> ordered_units;
  const converter::mark_disorder disorder = converter::order_marks(raw, ordered_units.data());
  const std::u16string_view ordered(ordered_units.data(), raw.size());
  std::array<char16_t, 2 * std::tuple_size_v<decltype(syllable_)>> units;
  const std::size_t size = converter::normalise_syllable(ordered, units.data());
  const std::u16string_view normalised(units.data(), size);
  std::array<char16_t, std::tuple_size_v<decltype(units)>> composed_units;
  const std::u16string_view composed(composed_units.data(),
                                     converter::compose_letters(normalised, composed_units.data()));
  taken_spelling taken;
  taken.ewts = settings_.ewts;
  // Where no spelling of the rules writes it, letter by letter.
  std::array<char, 3 * std::tuple_size_v<decltype(units)> + 1> codes;
  std::array<char, normaliser::longest_spelling * std::tuple_size_v<decltype(codes)>> plain;
  std::string_view spelled;
  // Under ewts a spelling must give the syllable back as it stands, not only letters that
  // read alike: in a long syllable the search takes "dh" for U+0F51 U+0FB7, which writes
  // U+0F52.
  const auto spell = [&](std::u16string_view letters) {
    if (converter::read_syllable(letters, &taken_spelling::accept, &taken) &&
        (!settings_.ewts || converter_writes({taken.code.data(), taken.code_size}, raw))) {
      spelled = {taken.romanised.data(), taken.size};
      return true;
    }
    const std::size_t code_count = converter::spell_plainly(letters, codes.data());
    const std::string_view letter_code(codes.data(), code_count);
    const std::string_view romanised(plain.data(), normaliser::romanise(letter_code, plain.data()));
    if (normaliser::reads_back_as(romanised, letter_code) &&
        (!settings_.ewts || ewts_reads_back_as(romanised, letter_code)) &&
        converter_writes(letter_code, settings_.ewts ? raw : letters)) {
      spelled = romanised;
      return true;
    }
    return false;
  };
  // The letters as they stand, then, where those have no spelling, the letters they
  // compose (U+0F40 U+0FB5, which no romanised text writes, is read as U+0F69, kSha). The
  // letters as they stand come first by either way: a syllable too long for the search
  // whose plain spelling writes it must not take the composed letters' spelling
  // (U+0FA1 U+0FB7 at the end of a long syllable stays d+ha, not dha, U+0FA2).
  // Under ewts the marks keep their order: a syllable that has them out of it is escaped.
  const bool reordered = settings_.ewts && disorder != converter::mark_disorder::none;
  if (!reordered && !spell(normalised) && composed.size() != size)
    spell(composed);
  // A syllable copied as it stands keeps its order: only its lack of a spelling is told.
  if (spelled.empty()) {
    copy_unspelled(raw);
  } else {
    if (disorder != converter::mark_disorder::none)
      report_disorder(disorder, raw.size());
    write(spelled);
  }
  if (cacheable)
    remember(key, spelled, reordered ? converter::mark_disorder::none : disorder);
}

reverse_state::syllable_key reverse_state::key_of(std::u16string_view units) {
  syllable_key key;
  for (std::size_t k = 0; k < units.size(); ++k) {
    const std::uint64_t low = units[k] & 0xFF;
    if (k < 8)
      key.lo |= low << (8 * k);
    else
      key.hi |= low << (8 * (k - 8));
  }
  key.hi |= std::uint64_t{units.size()} << 56;
  return key;
}

const reverse_state::cached* reverse_state::find(const syllable_key& key) const {
  const std::size_t mask = cache_.size() - 1;
  std::size_t at = place_of(key.lo, key.hi, cache_bits_);
  for (std::size_t probe = 0; probe < cache_probes; ++probe, at = (at + 1) & mask) {
    const cached& entry = cache_[at];
    if (entry.key == key)
      return &entry;
    if (entry.key.hi == 0)
      return nullptr;
  }
  return nullptr;
}

void reverse_state::remember(const syllable_key& key, std::string_view spelled,
                             converter::mark_disorder disorder) {
  if (spelled.size() > cached{}.text.size())
    return;
  if (2 * cache_filled_ >= cache_.size() && cache_bits_ < most_cache_bits) {
    std::vector<cached> old(cache_.size() * 2);
    old.swap(cache_);
    ++cache_bits_;
    cache_filled_ = 0;
    for (const cached& entry : old)
      if (entry.key.hi != 0)
        place(entry);
  }
  cached entry;
  entry.key = key;
  std::copy(spelled.begin(), spelled.end(), entry.text.begin());
  entry.romanised_size = static_cast<std::uint8_t>(spelled.size());
  entry.disorder = disorder;
  place(entry);
}

// An entry in the first free place from its own, or, where the next few are all taken,
// in its own place.
void reverse_state::place(const cached& entry) {
  const std::size_t mask = cache_.size() - 1;
  const std::size_t home = place_of(entry.key.lo, entry.key.hi, cache_bits_);
  for (std::size_t probe = 0; probe < cache_probes; ++probe) {
    cached& slot = cache_[(home + probe) & mask];
    if (slot.key.hi == 0) {
      slot = entry;
      ++cache_filled_;
      return;
    }
  }
  cache_[home] = entry;
}

// Marks typed in another order than the converter writes them: spelled in its order, and
// reported where the syllable stands.
void reverse_state::report_disorder(converter::mark_disorder disorder, std::size_t length) {
  const std::string_view text = disorder == converter::mark_disorder::vowel_before_subjoined
                                    ? "vowel sign before subjoined letter"
                                    : "anusvara or visarga before vowel sign";
  reports_(
      {common::report_kind::mark_order, line_, syllable_column_, length, text, syllable_offset_});
}

// Whether the converter writes letter_code as exactly units, without a report.
bool reverse_state::converter_writes(std::string_view letter_code, std::u16string_view units) {
  if (!written_)
    written_ = std::make_unique<converter::code_buffer>();
  return converter::writes_without_report(letter_code, *written_) && written_->view() == units;
}

// A syllable that no romanised text writes, such as U+0F66 U+0F71 U+0F7C (two vowel
// signs on one sa) or U+0F68 U+0FB1 (a subscript ya under the letter A): any spelling
// would come back as other letters, so it is copied as it stands and reported.
//
// Under ewts it is written as the escapes of its characters, which read back as them.
void reverse_state::copy_unspelled(std::u16string_view syllable, std::string_view why) {
  if (settings_.ewts) {
    for (const char16_t unit : syllable)
      write_escape(unit);
    return;
  }
  std::string text = "no romanised form for the syllable";
  constexpr std::size_t most_named = 16;
  std::array<char, 8> number;
  for (std::size_t k = 0; k < std::min(syllable.size(), most_named); ++k) {
    const int size =
        std::snprintf(number.data(), number.size(), " U+%04X", static_cast<unsigned>(syllable[k]));
    text.append(number.data(), static_cast<std::size_t>(size));
  }
  if (syllable.size() > most_named)
    text += " ...";
  text += why;
  reports_({common::report_kind::no_romanised_form, line_, syllable_column_, syllable.size(), text,
            syllable_offset_});
  for (const char16_t unit : syllable) {
    std::array<char, 4> bytes;
    write({bytes.data(), encode_utf8(unit, bytes.data())});
  }
}

void reverse_state::no_form(char32_t c, std::uint64_t offset) {
  if (!no_form_.open)
    no_form_ = {true, c, line_, column_, offset, 0};
  ++no_form_.length;
  std::array<char, 4> bytes;
  write({bytes.data(), encode_utf8(c, bytes.data())});
}

void reverse_state::close_no_form() {
  if (!no_form_.open)
    return;
  no_form_.open = false;
  std::array<char, 40> text;
  const int size = std::snprintf(text.data(), text.size(), "no romanised form for U+%04X",
                                 static_cast<unsigned>(no_form_.first));
  reports_({common::report_kind::no_romanised_form, no_form_.line, no_form_.column, no_form_.length,
            std::string_view(text.data(), static_cast<std::size_t>(size)), no_form_.offset});
}

void reverse_state::write(std::string_view bytes) {
  if (out_size_ + bytes.size() > out_.size()) {
    flush_output();
    if (bytes.size() > out_.size()) {
      output_(bytes.data(), bytes.size());
      flushed_last_ = bytes.back();
      return;
    }
  }
  std::memcpy(out_.data() + out_size_, bytes.data(), bytes.size());
  out_size_ += bytes.size();
}

void reverse_state::flush_output() {
  if (out_size_ > 0) {
    output_(out_.data(), out_size_);
    flushed_last_ = out_[out_size_ - 1];
  }
  out_size_ = 0;
}

} // namespace sylvert::library
