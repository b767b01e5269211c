// SPDX-License-Identifier: Apache-2.0
#include "python/parts_conversion.hpp"

#include "common/line_cursor.hpp"

#include <algorithm>
#include <cstring>

namespace sylvert::python {

namespace {

// Parts of about this size, on at most this many threads: one converts in a few ms, about
// the longest a Ctrl-C waits for the parts begun.
constexpr std::size_t part_size = std::size_t{256} << 10;
constexpr unsigned most_threads = 8;

// Whether the Tibetan begins with a UTF-16 byte-order mark, either order.
bool is_utf16(std::string_view text) {
  return text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
}

} // namespace

parts_conversion::parts_conversion(std::string_view text, const options& settings, direction way)
    : settings_(settings), way_(way) {
  if (way == direction::to_unicode) {
    if (const void* end = std::memchr(text.data(), 0x1A, text.size()))
      text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(end) - text.data()));
  }
  const bool whole = way == direction::to_romanised && is_utf16(text);
  std::uint64_t lines = 0;
  do { // an empty text is one empty part; each other part ends after a line feed
    std::size_t cut = text.size();
    if (!whole && text.size() > 2 * part_size) {
      const std::size_t feed = text.find('\n', part_size - 1);
      cut = feed == std::string_view::npos ? text.size() : feed + 1;
    }
    parts_.push_back({text.substr(0, cut), lines, {}, {}, false});
    lines += common::count_line_feeds(text.data(), text.data() + cut);
    text.remove_prefix(cut);
  } while (!text.empty());
  // A thread that cannot start leaves the parts to the others, or to the caller's thread
  // in wait().
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, most_threads);
  const std::size_t count = std::min<std::size_t>(cores, parts_.size());
  try {
    for (std::size_t i = 0; i < count; ++i)
      threads_.emplace_back(&parts_conversion::work, this);
  } catch (const std::system_error&) {
  }
}

parts_conversion::~parts_conversion() {
  stop();
  for (std::thread& thread : threads_)
    thread.join();
}

void parts_conversion::work() {
  for (;;) {
    const std::size_t i = next_.fetch_add(1);
    if (i >= parts_.size() || stopping_)
      return;
    convert(i);
  }
}

void parts_conversion::convert(std::size_t i) {
  part& own = parts_[i];
  try {
    options settings = settings_;
    settings.text_starts = i == 0;
    own.made = way_ == direction::to_romanised ? sylvert::to_romanised(own.text, settings)
                                               : sylvert::to_unicode(own.text, settings);
    for (diagnostic_record& d : own.made.diagnostics)
      d.line += own.lines_before;
  } catch (...) {
    own.failure = std::current_exception();
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    own.done = true;
  }
  changed_.notify_all();
}

bool parts_conversion::wait(std::size_t i, std::chrono::milliseconds patience) {
  if (threads_.empty()) {
    while (next_ <= i)
      convert(next_++);
    return true;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, patience, [&] { return parts_[i].done; });
}

result& parts_conversion::take(std::size_t i) {
  part& wanted = parts_[i];
  if (wanted.failure)
    std::rethrow_exception(wanted.failure);
  return wanted.made;
}

} // namespace sylvert::python
