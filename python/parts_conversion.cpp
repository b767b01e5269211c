// SPDX-License-Identifier: Apache-2.0
#include "python/parts_conversion.hpp"

#include "common/line_cursor.hpp"

#include <algorithm>
#include <cstring>

namespace sylvert::python {

namespace {

// Parts of at least this size, on at most this many threads.
constexpr std::size_t part_size = std::size_t{1} << 20;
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
  // hardware_concurrency() may give 0 when the number is unknown; the clamp turns that into 1.
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, most_threads);
  const std::size_t wanted = way == direction::to_romanised && is_utf16(text)
                                 ? 1
                                 : std::clamp<std::size_t>(text.size() / part_size, 1, cores);
  std::uint64_t lines = 0;
  do { // an empty text is one empty part
    std::size_t cut = text.size();
    if (parts_.size() + 1 < wanted) {
      // Each part aims at an equal share of what is left: with 3 MiB and wanted = 3, the first
      // search starts at 1 MiB and cuts after the next line feed. A very long line can use up
      // later shares, giving fewer parts than wanted.
      const std::size_t feed = text.find('\n', text.size() / (wanted - parts_.size()));
      cut = feed == std::string_view::npos ? text.size() : feed + 1;
    }
    parts_.push_back({text.substr(0, cut), lines, {}, {}, false});
    lines += common::count_line_feeds(text.data(), text.data() + cut);
    text.remove_prefix(cut);
  } while (!text.empty());
  // A thread that cannot start leaves its part to the caller's thread, in take().
  try {
    // The threads hold references into parts_, so it must be complete before the first one starts
    // and must not grow afterwards.
    for (std::size_t i = 0; i < parts_.size(); ++i)
      threads_.emplace_back(&parts_conversion::convert, this, i);
  } catch (const std::system_error&) {
  }
}

parts_conversion::~parts_conversion() {
  for (std::thread& thread : threads_)
    thread.join();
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
    // An exception leaving a thread would end the process, so it is kept for take() to rethrow.
    own.failure = std::current_exception();
  }
  {
    // Setting done under the lock makes the result visible to the waiting caller and keeps the
    // wakeup from slipping between its check and its wait.
    const std::lock_guard<std::mutex> lock(mutex_);
    own.done = true;
  }
  changed_.notify_all();
}

result& parts_conversion::take(std::size_t i) {
  part& wanted = parts_[i];
  // If 3 threads started for 8 parts, parts 3 to 7 are converted here.
  if (i >= threads_.size()) {
    convert(i);
  } else {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return wanted.done; });
  }
  if (wanted.failure)
    std::rethrow_exception(wanted.failure);
  return wanted.made;
}

} // namespace sylvert::python
