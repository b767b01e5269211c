// SPDX-License-Identifier: Apache-2.0
#include "command/output_writer.hpp"

#include <sylvert/sylvert.hpp>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

namespace sylvert::command {

namespace {

// The first unit of a surrogate pair, which the encoding must not be cut after.
constexpr bool is_high_surrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit < 0xDC00; }

} // namespace

output_writer::output_writer(std::FILE* file) : file_(file), space_(fileno(file)) {
  // Room for every string the thread gives back, so that it allocates nothing there,
  // where memory that runs out would have no one to tell.
  written_.reserve(most_buffers);
  kept_.reserve(most_kept);
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    direct_ = true; // no thread to be had: each piece is written as it is handed over
  }
}

// Reached without finish only when a run is abandoned: what waits is not written.
output_writer::~output_writer() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    waiting_.clear();
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable())
    thread_.join();
  space_.release();
}

// A buffer written before, or a new one.
std::string output_writer::free_buffer() {
  std::string buffer;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!written_.empty()) {
      buffer = std::move(written_.back());
      written_.pop_back();
    }
  }
  buffer.reserve(buffer_size);
  return buffer;
}

void output_writer::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (filling_.capacity() < buffer_size)
      filling_ = free_buffer();
    const std::size_t part = std::min(bytes.size(), buffer_size - filling_.size());
    filling_.append(bytes.substr(0, part));
    bytes.remove_prefix(part);
    if (filling_.size() == buffer_size)
      hand_over({std::exchange(filling_, {}), 0, true});
  }
}

void output_writer::take(std::string&& text, std::size_t from) {
  if (from >= text.size())
    return;
  hand_over_filling(); // the bytes written before it go first
  hand_over({std::move(text), from, false});
}

std::string output_writer::reclaim() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (kept_.empty())
    return {};
  std::string text = std::move(kept_.back());
  kept_.pop_back();
  return text;
}

void output_writer::write_as_utf8(std::string_view utf16le, bool lf) {
  if (utf16le.empty())
    return;
  hand_over_filling(); // the bytes written before it go first
  std::string units = free_buffer();
  units.assign(utf16le);
  hand_over({std::move(units), 0, true, lf ? encoding::utf8_lf : encoding::utf8_crlf});
}

// Writes bytes to the file, into blocks reserved ahead of them where the file has them;
// returns the errno of a failed write, or 0.
int output_writer::put(const char* bytes, std::size_t size) {
  space_.before_write(size);
  if (std::fwrite(bytes, 1, size, file_) != size)
    return errno != 0 ? errno : EIO;
  return 0;
}

// Writes a piece's bytes, or their UTF-8; returns the errno of a failed write, or 0.
int output_writer::write_piece(const piece& next) {
  if (next.written_as == encoding::as_is)
    return put(next.bytes.data() + next.from, next.bytes.size() - next.from);
  if (!encoded_) {
    units_.reset(new char16_t[encoded_units + 3]);
    encoded_.reset(new char[3 * (encoded_units + 1) + 1]);
  }
  // Each part's units are copied out of the bytes, with the units before and after them,
  // which the encoding looks at for a CR LF: bytes are not to be read as units where they
  // stand. A part whose last unit begins a surrogate pair takes its second unit too (😀 is
  // D83D DE00): the encoding reads a pair whole.
  const std::size_t size = next.bytes.size() / 2;
  const output_format format =
      next.written_as == encoding::utf8_lf ? output_format::utf8_lf : output_format::utf8_crlf;
  for (std::size_t from = 0, part = 0; from < size; from += part) {
    part = std::min(size - from, encoded_units);
    const std::size_t first = from > 0 ? from - 1 : 0;
    const std::size_t copied = std::min(size, from + encoded_units + 2) - first;
    std::memcpy(units_.get(), next.bytes.data() + 2 * first, 2 * copied);
    if constexpr (std::endian::native == std::endian::big) {
      for (std::size_t i = 0; i < copied; ++i)
        units_[i] = static_cast<char16_t>(units_[i] >> 8 | units_[i] << 8);
    }
    const std::size_t start = from - first;
    if (from + part < size && is_high_surrogate(units_[start + part - 1]))
      ++part;
    const char* const end =
        utf16_as_utf8(units_.get(), start, start + part, copied, format, encoded_.get());
    if (const int error = put(encoded_.get(), static_cast<std::size_t>(end - encoded_.get())))
      return error;
  }
  return 0;
}

// Queues the buffer being filled, if it holds anything.
void output_writer::hand_over_filling() {
  if (!filling_.empty())
    hand_over({std::exchange(filling_, {}), 0, true});
}

// Queues a piece for the thread, first waiting while too much is waiting.
void output_writer::hand_over(piece next) {
  if (direct_) {
    if (error_ == 0)
      error_ = write_piece(next);
    if (next.buffer) {
      next.bytes.clear();
      written_.push_back(std::move(next.bytes));
    }
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return waiting_bytes_ < waiting_limit; });
  waiting_bytes_ += next.bytes.size() - next.from;
  waiting_.push_back(std::move(next));
  changed_.notify_all();
}

void output_writer::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return !waiting_.empty() || closing_; });
    if (waiting_.empty())
      return;
    piece next = std::move(waiting_.front());
    waiting_.pop_front();
    const bool failed = error_ != 0;
    // Only this thread adds to kept_, so there is still room for a string when it comes
    // back after the write.
    const bool kept =
        next.buffer || (next.bytes.capacity() <= most_kept_room && kept_.size() < most_kept);
    lock.unlock();
    const std::size_t size = next.bytes.size() - next.from;
    int error = 0;
    try {
      error = failed ? 0 : write_piece(next);
    } catch (const std::bad_alloc&) {
      error = ENOMEM; // for the encoding's buffers
    }
    if (!kept)
      std::string().swap(next.bytes); // freed here, outside the lock
    next.bytes.clear();
    lock.lock();
    if (error_ == 0)
      error_ = error;
    if (next.buffer && written_.size() < written_.capacity())
      written_.push_back(std::move(next.bytes));
    else if (kept && !next.buffer)
      kept_.push_back(std::move(next.bytes));
    waiting_bytes_ -= size;
    changed_.notify_all();
  }
}

int output_writer::finish() {
  if (finished_)
    return error_;
  finished_ = true;
  hand_over_filling();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable())
    thread_.join();
  if (std::fflush(file_) != 0 && error_ == 0)
    error_ = errno != 0 ? errno : EIO;
  space_.release();
  return error_;
}

} // namespace sylvert::command
