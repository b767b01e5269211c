// SPDX-License-Identifier: Apache-2.0
#include "library/pipeline_state.hpp"

#include <algorithm>

namespace sylvert::library {

pipeline_state::pipeline_state(converter::output_format format, bool inline_reports,
                               unsigned threads, bool ewts, bool text_starts,
                               common::byte_sink output, common::report_sink reports,
                               const pipeline_limits& sizes)
    : reports_(reports), ewts_(ewts), threaded_(SYLVERT_PIPELINE_THREADS && threads > 1),
      converter_({format, inline_reports, false, ewts, true, sizes.converter, true, ewts}, output,
                 {&take_converter_report, this}, this),
      normaliser_({true,
                   threaded_ ? ring_size : 2,
                   ewts,
                   threaded_ ? &wait_for_buffer : nullptr,
                   this,
                   text_starts,
                   {std::max(sizes.normaliser.block_bytes, min_normaliser_block)},
                   ewts},
                  {&take_letter_code, this}, {&take_report, this}) {
  if (ewts_)
    ewts_step_ = std::make_unique<normaliser::ewts_replacement>();
#if SYLVERT_PIPELINE_THREADS
  if (threaded_) {
    for (slot& s : ring_) {
      s.capitals.reserve(normaliser::block_size + 16);
    }
    worker_ = std::thread([this] { work(); });
  }
#endif
}

pipeline_state::~pipeline_state() {
#if SYLVERT_PIPELINE_THREADS
  if (threaded_) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
#endif
}

// The normaliser's letter code of one block: converted at once, or put in the ring.
void pipeline_state::take_letter_code(void* user, const char* data, std::size_t size) {
  auto& self = *static_cast<pipeline_state*>(user);
  if (!self.threaded_) {
    self.converter_.feed(data, size);
    self.report_capitals_before(self.normaliser_.last_block().offset);
    return;
  }
#if SYLVERT_PIPELINE_THREADS
  // With two threads, the letter code stays with its block in the normaliser's ring.
  {
    const std::lock_guard<std::mutex> lock(self.mutex_);
    ++self.published_;
  }
  self.changed_.notify_all();
#endif
}

// A capital found by the normaliser: kept until the converter's reports before it are
// made, on the normaliser's thread with its block.
void pipeline_state::take_report(void* user, const common::located_report& report) {
  auto& self = *static_cast<pipeline_state*>(user);
  if (!self.threaded_) {
    self.capitals_.push_back(report.offset);
    return;
  }
  slot& s = self.slot_of(self.normaliser_.next_block());
  s.capitals.push_back(
      static_cast<std::uint32_t>(report.offset - self.normaliser_.next_block_offset()));
}

// Block n takes the buffer of block n - 4, which the converter needs while it converts
// blocks n - 4 and n - 3, so until it has taken block n - 2.
void pipeline_state::wait_for_buffer([[maybe_unused]] void* user,
                                     [[maybe_unused]] std::uint64_t block) {
#if SYLVERT_PIPELINE_THREADS
  auto& self = *static_cast<pipeline_state*>(user);
  std::unique_lock<std::mutex> lock(self.mutex_);
  self.changed_.wait(lock, [&] { return self.abandoned_ || self.taken_ + 1 >= block; });
#endif
}

// Takes the block's capitals into the queue and converts its letter code.
void pipeline_state::convert_slot(std::uint64_t number) {
  slot& s = slot_of(number);
  const normaliser::normalised_block& block = normaliser_.block(number);
  for (const std::uint32_t at : s.capitals)
    capitals_.push_back(block.offset + at);
  s.capitals.clear();
  converter_.feed(block.letter_code, static_cast<std::size_t>(block.letter_code_size));
  report_capitals_before(block.offset);
}

// A report of the converter: the capitals before it, or at its place, come first.
void pipeline_state::take_converter_report(void* user, const common::located_report& report) {
  auto& self = *static_cast<pipeline_state*>(user);
  self.report_capitals_before(report.offset + 1);
  self.reports_(report);
}

// Reports the queued capitals that stand before offset end. They are in the last two
// blocks converted: the converter's reports of a block come while it converts that block
// or the next one, so once it has converted a block, the capitals of the blocks before
// are due.
void pipeline_state::report_capitals_before(std::uint64_t end) {
  std::array<char, normaliser::capital_report.size()> text;
  normaliser::capital_report.copy(text.data(), text.size());
  while (capitals_reported_ < capitals_.size() && capitals_[capitals_reported_] < end) {
    const std::uint64_t offset = capitals_[capitals_reported_++];
    const normaliser::normalised_block& block =
        offset >= converted_block(0).offset ? converted_block(0) : converted_block(1);
    if (capital_lines_.offset < block.offset || offset < capital_lines_.line_start)
      capital_lines_ = block.lines;
    const common::line_column place = capital_lines_.locate(block.text, block.offset, offset);
    text[0] = block.text[offset - block.offset];
    reports_({common::report_kind::upper_case,
              place.line,
              place.column,
              1,
              {text.data(), text.size()},
              offset});
  }
  if (capitals_reported_ == capitals_.size()) {
    capitals_.clear();
    capitals_reported_ = 0;
  }
}

#if SYLVERT_PIPELINE_THREADS
void pipeline_state::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return stopping_ || !job_done_; });
    if (stopping_)
      return;
    lock.unlock();
    try {
      job_();
    } catch (...) {
      failure_ = std::current_exception();
    }
    lock.lock();
    job_done_ = true;
    changed_.notify_all();
  }
}
#endif

// Runs job on the normaliser's thread and converts the blocks it publishes as they come,
// until the job is done and every block it published is converted.
void pipeline_state::run(std::function<void()> job) {
  if (!threaded_) {
    job();
    return;
  }
#if SYLVERT_PIPELINE_THREADS
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = std::move(job);
  job_done_ = false;
  changed_.notify_all();
  try {
    while (true) {
      changed_.wait(lock, [&] { return published_ > taken_ || job_done_; });
      if (published_ == taken_)
        break;
      const std::uint64_t block = taken_;
      lock.unlock();
      // Taken before it is converted: the converter looks back on it and the one before.
      {
        const std::lock_guard<std::mutex> relock(mutex_);
        ++taken_;
      }
      changed_.notify_all();
      convert_slot(block);
      lock.lock();
    }
  } catch (...) {
    // A callback failed: let the normaliser's thread run to the end of its job unhindered.
    if (!lock.owns_lock())
      lock.lock();
    abandoned_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return job_done_; });
    throw;
  }
  if (failure_) {
    std::exception_ptr failure = failure_;
    failure_ = nullptr;
    std::rethrow_exception(failure);
  }
#endif
}

void pipeline_state::feed(const char* data, std::size_t size) {
  run([&] { normaliser_.feed(data, size); });
}

void pipeline_state::feed_from(std::size_t (*read)(void* user, char* buffer, std::size_t capacity),
                               void* user) {
  run([&] { normaliser_.feed_from(read, user); });
}

void pipeline_state::finish() {
  run([&] { normaliser_.finish(); });
  converter_.finish();
  report_capitals_before(~std::uint64_t{0});
  walk_ = {};
  capital_lines_ = {};
}

// The block the converter took last (back 0) or the one before (back 1).
const normaliser::normalised_block& pipeline_state::converted_block(std::uint64_t back) const {
  // With one thread, the block being converted is the normaliser's last one.
  const std::uint64_t taken = threaded_ ? taken_ : normaliser_.next_block();
  return normaliser_.block(taken - 1 - back);
}

converter::origin_map::origin pipeline_state::find_origin(std::uint64_t at) {
  const normaliser::normalised_block& last = converted_block(0);
  const normaliser::normalised_block& block =
      at >= last.letter_code_offset ? last : converted_block(1);
  if (walk_.block != block.letter_code_offset) {
    walk_.block = block.letter_code_offset;
    walk_.position = 0;
    walk_.letter_code = block.letter_code_offset;
    walk_.lines = block.lines;
  }
  // Steps on from the walk's place, or from the last spelling start before at if that is
  // nearer or the walk has gone past.
  const std::uint64_t relative = at - block.letter_code_offset;
  const normaliser::spelling_start* const starts_end = block.starts + block.start_count;
  const normaliser::spelling_start* start =
      std::upper_bound(block.starts, starts_end, relative,
                       [](std::uint64_t value, const normaliser::spelling_start& s) {
                         return value < s.letter_code;
                       });
  if (start != block.starts) {
    --start;
    const std::uint64_t from = block.letter_code_offset + start->letter_code;
    if (walk_.letter_code > at || walk_.letter_code < from) {
      walk_.position = start->text;
      walk_.letter_code = from;
    }
  }
  // Steps as the normaliser stepped, until the step that made the byte at (or the end).
  while (walk_.letter_code < at && walk_.position < block.size) {
    const char* const here = block.text + walk_.position;
    const std::size_t available = block.available - walk_.position;
    std::size_t consumed = 0;
    std::size_t size = 0;
    if (ewts_) {
      consumed = normaliser::ewts_step(here, available, *ewts_step_);
      size = ewts_step_->size;
    } else {
      consumed = normaliser::normalise_step(here, available, step_);
      size = step_.size;
    }
    if (walk_.letter_code + size > at)
      break; // at is inside the letter code of this step: "ny" from "n.y"
    walk_.position += consumed;
    walk_.letter_code += size;
  }
  const std::uint64_t offset = block.offset + walk_.position;
  // The line cursor only goes forward; a report before its line (rare: a held report)
  // makes it count again from the block's start.
  if (offset < walk_.lines.line_start)
    walk_.lines = block.lines;
  return {offset, walk_.lines.locate(block.text, block.offset, offset)};
}

void pipeline_state::append_input(std::uint64_t begin, std::uint64_t end,
                                  converter::code_buffer& piece) {
  const normaliser::normalised_block& last = converted_block(0);
  const normaliser::normalised_block& before = converted_block(1);
  // The block before is of the same text only if the last one follows it: after finish(),
  // the first block of a new text starts at offset 0 again.
  const bool same_text = before.offset + before.size == last.offset && before.text != nullptr;
  for (const normaliser::normalised_block* block : {&before, &last}) {
    if (block == &before && !same_text)
      continue;
    const std::uint64_t from = std::max(begin, block->offset);
    const std::uint64_t to = std::min(end, block->offset + block->size);
    for (std::uint64_t at = from; at < to; ++at)
      piece.append(
          static_cast<char16_t>(static_cast<unsigned char>(block->text[at - block->offset])));
  }
}

} // namespace sylvert::library
