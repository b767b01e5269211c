// SPDX-License-Identifier: Apache-2.0
#include "normaliser/normaliser_driver.hpp"

#include "normaliser/pair_results.hpp"
#include "normaliser/shad_space_window.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

namespace sylvert::normaliser {

normaliser_state::normaliser_state(const normaliser_settings& settings, common::byte_sink output,
                                   common::report_sink reports)
    : settings_(settings), output_(output), reports_(reports) {
  settings_.kept_blocks = std::max<std::size_t>(settings_.kept_blocks, 2);
  settings_.sizes.block_bytes = std::clamp<std::size_t>(settings_.sizes.block_bytes, 1, block_size);
  // Not zeroed: every byte is written before it is read, and the pages of a short text's
  // unused room are then never touched (sylvert1 on an empty input: 2.8 ms, 122 page
  // faults; 4.7 ms and 384 zeroed).
  buffers_.reset(new buffer[settings_.kept_blocks]);
  if (settings_.ewts)
    ewts_replacement_ = std::make_unique<ewts_replacement>();
  windows_ = fastest_window_forms(settings_.ewts);
  join_shad_spaces_ = fastest_shad_space_join();
  start_text();
}

const normalised_block& normaliser_state::block(std::uint64_t number) const noexcept {
  return buffer_of(number).block;
}

char* normaliser_state::text() noexcept { return buffer_of(next_block_).text.data(); }

void normaliser_state::start_text() {
  filters_[0] = {};
  filters_[1] = {};
  filters_[0].at_start = filters_[1].at_start = settings_.text_starts;
  lines_ = {};
  offset_ = 0;
  letter_code_offset_ = 0;
  filled_ = 0;
}

// Room for fresh bytes after the text, the held bytes of both filters before them.
std::size_t normaliser_state::room() const noexcept {
  return carry() + settings_.sizes.block_bytes - filled_;
}

void normaliser_state::feed(const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t held = common::restore_held(filters_[0], text() + filled_);
    const std::size_t part = std::min(size, room());
    std::memcpy(text() + filled_ + held, data, part);
    data += part;
    size -= part;
    take(held, part, false);
  }
}

void normaliser_state::feed_from(std::size_t (*read)(void* user, char* buffer,
                                                     std::size_t capacity),
                                 void* user) {
  while (true) {
    const std::size_t held = common::restore_held(filters_[0], text() + filled_);
    const std::size_t got = read(user, text() + filled_ + held, room());
    if (got == 0) {
      std::memcpy(filters_[0].held.data(), text() + filled_, held);
      filters_[0].held_size = static_cast<std::uint8_t>(held);
      return;
    }
    take(held, got, false);
  }
}

void normaliser_state::finish() {
  const std::size_t held = common::restore_held(filters_[0], text() + filled_);
  take(held, 0, true);
  start_text();
}

// Filters the held bytes and size fresh ones at text()[filled_] and normalises a block
// once it is full, or at the end.
void normaliser_state::take(std::size_t held, std::size_t size, bool last) {
  char* const fresh = text() + filled_;
  size = common::filter_text(filters_[0], fresh, held + size, last);
  if (settings_.filter_twice) {
    common::text_filter& second = filters_[1];
    if (second.held_size > 0) {
      std::memmove(fresh + second.held_size, fresh, size);
      size += common::restore_held(second, fresh);
    }
    size = common::filter_text(second, fresh, size, last);
  }
  filled_ += size;
  if (last || filled_ >= settings_.sizes.block_bytes)
    normalise_block(last);
}

void normaliser_state::report_capital(char capital, std::size_t position) {
  std::array<char, capital_report.size()> line;
  capital_report.copy(line.data(), line.size());
  line[0] = capital;
  const common::line_column at = lines_.locate(text(), offset_, offset_ + position);
  reports_({common::report_kind::upper_case,
            at.line,
            at.column,
            1,
            {line.data(), line.size()},
            offset_ + position});
}

void normaliser_state::normalise_block(bool last) {
  char* const text = this->text();
  const std::size_t size = filled_;
  // The lines before the block, for the block's record: the reports of capitals move the
  // cursor on.
  const common::line_cursor lines_before = lines_;
  text[size] = run_stop;
  text[size + 1] = run_stop;

  // A step needs the bytes kept back (four, or the lookahead of Extended Wylie), or all
  // there are once the input has ended.
  const std::size_t carried = carry();
  const std::size_t steps_end = last ? size : (size > carried ? size - carried : 0);
  // Every position is looked up in the pair table, and its byte is written where the
  // position begins a spelling of its own. The second byte of a two-byte spelling does
  // not: "kh" writes "K" at the "k", and the "h" is passed over. A result below
  // needs_a_step holds its byte and the two_byte_spelling bit. What the table buys is one
  // load a position in place of the dependent chain of lookups that matching the rules
  // takes (the byte's rules, then the bytes after it).
  const char* at = text;
  const char* const end = text + size;
  buffer& current = buffer_of(next_block_);
  char* const normalised = current.letter_code.data();
  char* out = normalised;
  std::size_t kept = 1; // whether the position at begins a spelling of its own
  std::size_t start_count = 0;
  // The loops below, made once for each reading, so that the other reading's tests cost
  // the default none.
  const auto convert = [&](auto reading) {
    constexpr bool ewts = decltype(reading)::value;
    // One position: false where it is a step that must wait for more text. The run stops
    // at the end of the text, where the pair holds a run stop.
    const auto convert_position = [&]() -> bool {
      const std::uint16_t result = (ewts ? ewts_pair_results : pair_results)[pair_at(at)];
      if (result >= needs_a_step && kept != 0) [[unlikely]] {
        const auto position = static_cast<std::size_t>(at - text);
        if (position >= steps_end)
          return false;
        if (const std::size_t row = result & 0xFF; row != 0) {
          const step_outcome& step = three_byte_steps[row][static_cast<unsigned char>(at[2])];
          std::memcpy(out, step.bytes.data(), 4);
          out += step.size;
          at += step.length;
          return true;
        }
        if constexpr (ewts) {
          ewts_replacement& step = *ewts_replacement_;
          at += ewts_step(text + position, size - position, step);
          if (step.lowered_capital)
            report_capital(text[position], position);
          std::memcpy(out, step.bytes.data(), step.size);
          out += step.size;
          return true;
        }
        at += normalise_step(text + position, size - position, replacement_);
        if (replacement_.lowered_capital)
          report_capital(text[position], position);
        std::memcpy(out, replacement_.bytes.data(), 4);
        out += replacement_.size;
        return true;
      }
      *out = static_cast<char>(result);
      out += kept;
      kept = (kept & result >> 8) ^ 1;
      ++at;
      return true;
    };
    // The first count positions of the 64 at at, which must all be in the text, at once,
    // and the steps among them one by one: false where a step must wait for more text.
    // (sylvert1 on 100 MB to /dev/null, medians of 9: generated text 0.103 s against 0.117 s
    // position by position, real text 0.110 s against 0.113 s; 26 % fewer instructions.)
    pair_window window;
    const auto convert_window = [&](std::size_t count) -> bool {
      const char* const start = at;
      windows_.look_up(start, window);
      if constexpr (ewts)
        join_shad_spaces_(start, count, window);
      window_run run{out, kept != 0};
      for (std::size_t from = 0; from < count;) {
        const std::size_t stop = windows_.run_through(window, from, count, run);
        out = run.out;
        at = start + stop;
        if (stop == count)
          break;
        kept = 1; // the step at stop
        if (!convert_position())
          return false;
        from = static_cast<std::size_t>(at - start);
        run = {out, true};
      }
      kept = run.starts ? 1 : 0;
      return true;
    };
    const auto window_fits = [&] { return end - at >= static_cast<std::ptrdiff_t>(window_size); };
    if (!settings_.filter_twice) {
      while (window_fits() ? convert_window(window_size) : convert_position()) {
      }
    } else {
      // The same, stopping every sync_spacing bytes to note where a spelling begins: at
      // the position reached, or, where that is the second byte of a two-byte spelling
      // ("h" of "kh"), at the byte before it.
      spelling_start* const starts = current.starts.data();
      bool more = true;
      while (more) {
        const auto position = static_cast<std::uint32_t>(at - text);
        const auto letter_code = static_cast<std::uint32_t>(out - normalised);
        starts[start_count++] = kept != 0 ? spelling_start{position, letter_code}
                                          : spelling_start{position - 1, letter_code - 1};
        const char* const stop = at + sync_spacing;
        while (at < stop) {
          const auto left = static_cast<std::size_t>(stop - at);
          more = window_fits() ? convert_window(std::min(left, window_size)) : convert_position();
          if (!more)
            break;
        }
      }
    }
  };
  if (settings_.ewts)
    convert(std::true_type{});
  else
    convert(std::false_type{});
  const auto position = static_cast<std::size_t>(at - text);
  const auto written = static_cast<std::size_t>(out - normalised);

  current.block = {text,
                   position,
                   size,
                   offset_,
                   letter_code_offset_,
                   written,
                   normalised,
                   lines_before,
                   current.starts.data(),
                   start_count};
  if (settings_.underscore_is_space && !settings_.ewts)
    std::replace(normalised, normalised + written, '_', ' ');
  lines_.advance(text, offset_, offset_ + position);
  offset_ += position;
  letter_code_offset_ += written;
  ++next_block_;
  // Every block is written, even one that made no letter code, so that a caller counting
  // the blocks sees each of them; during the call it is the last block.
  output_(normalised, written);
  // The carried bytes begin the next block, in the next buffer.
  if (settings_.wait != nullptr)
    settings_.wait(settings_.wait_user, next_block_);
  filled_ = size - position;
  std::memcpy(this->text(), text + position, filled_);
}

void normalise_lines(common::text_input& input, common::byte_output& output) {
  const auto state = std::make_unique<normaliser_state>(
      normaliser_settings{}, common::sink_to(output), common::reports_to_error_stream());
  state->feed_from(&common::read_from_input, &input);
  state->finish();
}

} // namespace sylvert::normaliser
