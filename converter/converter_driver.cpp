// SPDX-License-Identifier: Apache-2.0
#include "converter/converter_driver.hpp"

#include "converter/line_scanner.hpp"
#include "converter/syllable_end_marks.hpp"
#include "converter/utf8_characters.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

namespace sylvert::converter {

namespace {

// The eight bytes at bytes as a word, first byte lowest: a run's key, or the syllable-end
// marks of 64 bytes of text (bit i for the byte i).
std::uint64_t load_word(const void* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big)
    word = __builtin_bswap64(word);
  return word;
}

// The runs of one byte below "!" are a line end or a space: append_remembered_runs
// writes them itself.
constexpr bool ends_below_exclamation_are_line_end_and_space() {
  for (const char end : syllable_end_characters)
    if (end < '!' && end != '\n' && end != ' ')
      return false;
  return true;
}
static_assert(ends_below_exclamation_are_line_end_and_space());

} // namespace

converter_state::converter_state(const converter_settings& settings, common::byte_sink output,
                                 common::report_sink reports, origin_map* origins)
    : settings_(settings), output_(output), reports_(reports), origins_(origins),
      remembered_(std::clamp(settings.sizes.cache_bits, 1u, remembered_runs::most_bits)) {
  limits& sizes = settings_.sizes;
  sizes.block_bytes = std::clamp<std::size_t>(sizes.block_bytes, 1, block_size);
  sizes.output_units = std::clamp(sizes.output_units, largest_piece, code_buffer::capacity);
  tibetan_digits = settings.tibetan_digits;
  utf8_text = settings.utf8_text;
  ewts_text = settings.ewts;
  start_text();
}

void converter_state::start_text() {
  filter_ = {};
  filter_.at_start = settings_.text_starts;
  lines_ = {};
  text_offset_ = 0;
  carried_ = 0;
  in_long_syllable_ = false;
  holding_ = false;
  held_count_ = 0;
  invalid_open_ = false;
  units_.clear();
  if (settings_.format == output_format::utf16le)
    units_.append(u'\uFEFF'); // the byte-order mark FF FE
  window_[0] = '\n';          // the input begins as if after a line end
}

void converter_state::feed(const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t held = common::restore_held(filter_, text() + carried_);
    const std::size_t take = std::min(size, settings_.sizes.block_bytes);
    std::memcpy(text() + carried_ + held, data, take);
    data += take;
    size -= take;
    convert_block(held + take, false);
  }
}

void converter_state::feed_from(std::size_t (*read)(void* user, char* buffer, std::size_t capacity),
                                void* user) {
  while (true) {
    const std::size_t held = common::restore_held(filter_, text() + carried_);
    const std::size_t got = read(user, text() + carried_ + held, settings_.sizes.block_bytes);
    if (got == 0) {
      // Nothing more: the held bytes wait for finish, as they would after a feed.
      std::memcpy(filter_.held.data(), text() + carried_, held);
      filter_.held_size = static_cast<std::uint8_t>(held);
      return;
    }
    convert_block(held + got, false);
  }
}

void converter_state::finish() {
  const std::size_t held = common::restore_held(filter_, text() + carried_);
  convert_block(held, true);
  close_invalid_utf8();
  write_units();
  start_text();
}

void converter_state::convert_block(std::size_t size, bool last) {
  if (settings_.filter_input)
    size = common::filter_text(filter_, text() + carried_, size, last);
  convert_filtered(carried_ + size, last);
}

// Converts text()[0, size), whose first carried_ bytes are the unfinished syllable of the
// last block.
void converter_state::convert_filtered(std::size_t size, bool last) {
  if (in_long_syllable_) {
    const std::size_t skipped = skip_long_syllable(size, last);
    if (in_long_syllable_)
      return;
    size -= skipped;
  }
  // Scan up to the last syllable end; at the end of the input, scan everything.
  std::size_t limit = size;
  if (!last) {
    while (limit > 0 && !ends_syllable(text()[limit - 1], utf8_text))
      --limit;
    // A character that the block's end cuts waits for the rest of its bytes.
    if (utf8_text && limit == size)
      limit = before_unfinished_sequence(text(), limit);
    // And so does the overlong form of an ASCII character in Extended Wylie's letter code.
    if (ewts_text && limit == size && limit > 0 &&
        (static_cast<unsigned char>(text()[limit - 1]) | 1) == 0xC1)
      --limit;
  }
  scan_text(limit);
  if (last)
    return;
  if (origins_ == nullptr)
    lines_.advance(text(), text_offset_, text_offset_ + limit);
  const std::size_t pending = size - limit;
  if (pending > longest_carry) {
    begin_long_syllable(limit, size);
    return;
  }
  if (limit > 0)
    window_[0] = text()[limit - 1];
  std::memmove(text(), text() + limit, pending);
  text_offset_ += limit;
  carried_ = pending;
}

// The unfinished syllable at text()[limit, size) is longer than any syllable that is
// analysed: it is reported and its first codes converted now, and the rest of it dropped
// as it comes.
void converter_state::begin_long_syllable(std::size_t limit, std::size_t size) {
  holding_ = true;
  make_room(largest_piece);
  const std::string_view view(text(), size);
  scan_step(view, limit, units_, *this);
  if (origins_ == nullptr)
    lines_.advance(text(), text_offset_, text_offset_ + size);
  in_long_syllable_ = true;
  window_[0] = text()[size - 1];
  text_offset_ += size;
  carried_ = 0;
}

// Drops the codes of a long syllable at the start of text()[0, size) up to its end.
// Returns how many it dropped; the rest of the text then stands at text()[0].
std::size_t converter_state::skip_long_syllable(std::size_t size, bool last) {
  std::size_t end = 0;
  while (end < size && !ends_syllable(text()[end], utf8_text))
    ++end;
  write_dropped({text(), end}, units_);
  if (end > 0)
    window_[0] = text()[end - 1];
  if (origins_ == nullptr)
    lines_.advance(text(), text_offset_, text_offset_ + end);
  text_offset_ += end;
  if (end == size && !last)
    return end;
  end_long_syllable(text_offset_);
  std::memmove(text(), text() + end, size - end);
  return end;
}

void converter_state::end_long_syllable(std::uint64_t end) {
  in_long_syllable_ = false;
  holding_ = false;
  const std::size_t count = held_count_;
  held_count_ = 0;
  for (std::size_t i = 0; i < count; ++i) {
    held_report& held = held_[i];
    if (held.report.kind == report_kind::too_long)
      held.report.length = find_origin(end).offset - held.report.offset;
    held.report.text = {held.text.data(), held.report.text.size()};
    reports_(held.report);
  }
}

void converter_state::write_units() {
  write_encoded(settings_.format, units_.units.data(), units_.size, output_);
  units_.clear();
}

void converter_state::make_room(std::size_t units) {
  if (settings_.sizes.output_units - units_.size < units)
    write_units();
}

// Converts the run at text()[position, end) that was not found remembered: by scan_step,
// remembering its units under key if nothing was reported and they fit; a line end alone
// (key '\n') and bytes with no syllable end close enough (key 0) are left to scan_step
// and never remembered. Returns where the conversion stopped. Kept out of the loop below,
// which it would otherwise make keep its values on the stack for this rare case.
[[gnu::noinline]] std::size_t converter_state::scan_and_remember(std::string_view view,
                                                                 std::size_t position,
                                                                 std::size_t end,
                                                                 std::uint64_t key) {
  if (key == 0 || key == '\n')
    return position + scan_step(view, position, units_, *this);
  const std::size_t start = units_.size;
  const std::size_t reports = count();
  while (position < end)
    position += scan_step(view, position, units_, *this);
  if (count() == reports && position == end && units_.size - start <= remembered_runs::most_units)
    remembered_.remember(key, units_.units.data() + start, units_.size - start);
  return position;
}

// Converts text()[0, end); window_[0] is the character before it.
void converter_state::scan_text(std::size_t end) {
  // Positions in the window: text()[i] is window_[i + 1].
  const std::string_view view(window_.data(), end + 1);
  mark_syllable_ends(view.data(), view.size(), end_marks_.data());
  std::size_t position = 1;
  if (view.size() >= remembered_runs::longest_run)
    position = remembered_.form() == remembered_runs::spread_form::interleave
                   ? append_remembered_runs<remembered_runs::spread_form::interleave>(view)
                   : append_remembered_runs<remembered_runs::spread_form::plain>(view);
  while (position < view.size()) {
    make_room(largest_piece);
    position += scan_step(view, position, units_, *this);
  }
  // A run of bad bytes that the next block cannot go on with is reported now, before the
  // reports of the normaliser that come after it.
  if (invalid_open_ && invalid_end_ != text_offset_ + end)
    close_invalid_utf8();
}

// Converts the text from position 1 while eight bytes are left to look at, and returns
// where it stopped: a run that is remembered is appended, one that is not is scanned and
// remembered. The syllable ends are taken from their marks one at a time, lowest first,
// so that finding the next run waits for nothing but the last one's end: in "ka/kha/" the
// marks hold bits 2 and 6, and the runs are ka/ (bytes 0 to 2) and kha/ (3 to 6).
//
// No run's place waits on the lookup before it, so the processor already overlaps the
// lookups of several runs; what adds work to each run, or makes where the next one starts
// wait on more than the marks, costs more than it saves. Tried and measured slower (whole
// sylvert -j1 on 100 MB of real text, pair by pair against this loop): the places of the
// runs 4, 8 or 16 ahead prefetched by a second cursor, 1.14 x the time; a line end after
// a tsheg or shad taken into its run ("ba/\n", a twentieth of the runs), 1.12 x with a
// branch and 1.84 x without; 2^15 or 2^14 short places, to fit the core's own cache,
// 1.11 x and 1.46 x (more runs missed and scanned). The table's address and shift held
// in registers through the loop measured the same (0.98 to 1.00 x).
template <remembered_runs::spread_form form>
std::size_t converter_state::append_remembered_runs(std::string_view view) {
  constexpr std::size_t longest_run = remembered_runs::longest_run;
  const std::size_t last_start = view.size() - longest_run;
  const std::uint8_t* const marks = end_marks_.data();
  // A size up to room leaves room for a largest piece. The size is kept here, not in
  // units_, while runs are appended: in units_ each append waited for the last one's store.
  const std::size_t room = settings_.sizes.output_units - largest_piece;
  std::size_t size = units_.size;
  std::size_t position = 1;
  std::size_t base = 0;
  std::uint64_t ends = load_word(marks) & ~std::uint64_t{1};
  while (position <= last_start) {
    if (size > room) {
      units_.size = size;
      write_units();
      size = 0;
    }
    if (ends == 0) {
      // The word's ends are used up: the next end, if it is close enough, is in the next.
      base += 64;
      ends = load_word(marks + base / 8);
    }
    const std::size_t last = base + static_cast<std::size_t>(std::countr_zero(ends));
    const std::size_t length = last + 1 - position;
    std::uint64_t key = 0;
    if (ends != 0 && length <= longest_run) {
      key = load_word(&view[position]) & (~std::uint64_t{0} >> (8 * (longest_run - length)));
      // The buffer has room for the most units append writes, as it has for a largest piece.
      char16_t* const out = units_.units.data() + size;
      // A line end alone, after a run that ended with a mark (most lines of real text end
      // "/\n": a twentieth of its runs), is never remembered, as its units depend on the
      // byte before it; it is written here, not scanned. So is a space alone, U+0020: in
      // Extended Wylie the space after every shad ("stobs/ phyag"), which the remembered
      // runs of Tibetan units cannot hold, and which took their slower lookup.
      std::size_t appended;
      if (key <= ' ') [[unlikely]] {
        if (key == '\n') {
          appended = write_line_end(ewts_text ? '\n' : view[position - 1], out);
        } else { // a space: the only other end below "!"
          *out = u' ';
          appended = 1;
        }
      } else {
        appended = remembered_.append_in<form>(key, out);
      }
      if (appended != remembered_runs::not_found) {
        size += appended;
        position = last + 1;
        ends &= ends - 1;
        continue;
      }
    }
    units_.size = size;
    position = scan_and_remember(view, position, last + 1, key);
    size = units_.size;
    // Back in step with the marks after a step that may have gone past several ends.
    base = position & ~std::size_t{63};
    ends = load_word(marks + base / 8) & (~std::uint64_t{0} << (position % 64));
  }
  units_.size = size;
  return position;
}

origin_map::origin converter_state::find_origin(std::uint64_t at) {
  if (origins_ != nullptr)
    return origins_->find_origin(at);
  // Positions of the letter code itself; a report never lies before the cursor's line.
  return {at, lines_.locate(text(), text_offset_, at)};
}

void converter_state::deliver(const report& r, code_buffer& piece) {
  if (r.kind == report_kind::invalid_encoding)
    return take_invalid_utf8(r, piece);
  close_invalid_utf8();
  const std::uint64_t begin = offset_of(r.named.data());
  const origin_map::origin start = find_origin(begin);
  common::located_report located{r.kind, start.position.line, start.position.column, 0,
                                 r.text, start.offset};
  if (!holding_ || r.kind != report_kind::too_long)
    located.length = find_origin(begin + r.named.size()).offset - start.offset;
  if (settings_.inline_reports) {
    append_report_text(r.text, piece);
  } else if (!r.replaced.empty()) {
    piece.size = r.replaced_from;
    append_input(r.replaced, piece);
  }
  if (!holding_) {
    reports_(located);
    return;
  }
  held_report& held = held_[held_count_++];
  held.report = located;
  std::copy_n(r.text.data(), std::min(r.text.size(), held.text.size()), held.text.data());
}

// Bad bytes right after the run before them (cut by the end of a block) lengthen its
// report, and the U+FFFD the scanner wrote for them is taken back.
void converter_state::take_invalid_utf8(const report& r, code_buffer& piece) {
  const std::uint64_t begin = offset_of(r.named.data());
  const std::uint64_t end = begin + r.named.size();
  if (invalid_open_ && invalid_end_ == begin) {
    piece.size = r.replaced_from;
  } else {
    close_invalid_utf8();
    const origin_map::origin start = find_origin(begin);
    invalid_ = {r.kind, start.position.line, start.position.column, 0, r.text, start.offset};
    invalid_open_ = true;
  }
  invalid_.length = find_origin(end).offset - invalid_.offset;
  invalid_end_ = end;
}

void converter_state::close_invalid_utf8() {
  if (!invalid_open_)
    return;
  invalid_open_ = false;
  reports_(invalid_);
}

void converter_state::append_input(std::string_view codes, code_buffer& piece) {
  if (origins_ != nullptr) {
    const std::uint64_t begin = offset_of(codes.data());
    origins_->append_input(find_origin(begin).offset, find_origin(begin + codes.size()).offset,
                           piece);
    return;
  }
  for (const char code : codes)
    piece.append(static_cast<char16_t>(static_cast<unsigned char>(code)));
}

void converter_state::write_dropped(std::string_view codes, code_buffer& piece) {
  if (settings_.inline_reports || codes.empty())
    return;
  // The dropped codes can be any number: they go out in parts that fit the buffer.
  const std::size_t part = settings_.sizes.output_units / 8;
  while (!codes.empty()) {
    make_room(4 * part);
    const std::string_view now = codes.substr(0, part);
    append_input(now, piece);
    codes.remove_prefix(now.size());
  }
}

void convert_lines(common::text_input& input, common::byte_output& output) {
  const auto state = std::make_unique<converter_state>(
      converter_settings{}, common::sink_to(output), common::reports_to_error_stream());
  state->feed_from(&common::read_from_input, &input);
  state->finish();
}

} // namespace sylvert::converter
