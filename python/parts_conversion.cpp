// SPDX-License-Identifier: Apache-2.0
#include "python/parts_conversion.hpp"

#include <algorithm>
#include <cstring>

namespace sylvert::python {

namespace {

// Parts of about this size, on at most this many threads: one converts in a few ms, about
// the longest a Ctrl-C waits for the parts begun.
constexpr std::size_t part_size = std::size_t{256} << 10;
constexpr unsigned most_threads = 8;

using namespace std::string_view_literals;

// The byte-order mark that begins Tibetan in UTF-16, either order; empty for UTF-8.
std::string_view utf16_mark(std::string_view text) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
    return text.substr(0, 2);
  return {};
}

// The line feed of UTF-16 in the byte order of its mark.
std::string_view utf16_line_feed(std::string_view mark) {
  return mark[0] == '\xFF' ? "\n\0"sv : "\0\n"sv;
}

// The line feeds of UTF-16 that begins at an even offset: the code units U+000A.
std::uint64_t count_utf16_line_feeds(std::string_view text, std::string_view mark) {
  const std::string_view feed = utf16_line_feed(mark);
  std::uint64_t count = 0;
  for (std::size_t found = text.find(feed); found != std::string_view::npos;
       found = text.find(feed, found + 1))
    count += found % 2 == 0 ? 1 : 0;
  return count;
}

// Where the part that begins text ends: after the first line feed at least part_size
// bytes in (in UTF-16, a code unit of its byte order, at an even offset), or at its end.
std::size_t part_end(std::string_view text, std::string_view utf16) {
  if (text.size() <= 2 * part_size)
    return text.size();
  if (utf16.empty()) {
    const std::size_t feed = text.find('\n', part_size - 1);
    return feed == std::string_view::npos ? text.size() : feed + 1;
  }
  const std::string_view feed = utf16_line_feed(utf16);
  for (std::size_t from = part_size;;) {
    const std::size_t found = text.find(feed, from);
    if (found == std::string_view::npos)
      return text.size();
    if (found % 2 == 0)
      return found + 2;
    from = found + 1;
  }
}

} // namespace

parts_conversion::parts_conversion(std::string_view text, const options& settings, direction way)
    : settings_(settings), way_(way) {
  if (way == direction::to_unicode) {
    if (const void* end = std::memchr(text.data(), 0x1A, text.size()))
      text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(end) - text.data()));
  }
  if (way == direction::to_romanised)
    utf16_mark_ = utf16_mark(text);
  std::uint64_t lines = 0;
  do { // an empty text is one empty part; each other part ends after a line feed
    const std::size_t cut = part_end(text, utf16_mark_);
    parts_.push_back({text.substr(0, cut), lines, {}, {}, false});
    lines += utf16_mark_.empty() ? count_line_feeds(text.substr(0, cut))
                                 : count_utf16_line_feeds(text.substr(0, cut), utf16_mark_);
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
    if (i > 0 && !utf16_mark_.empty())
      own.made = utf16_part(own.text, settings);
    else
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

// A later part of UTF-16 begins as the text did, with its byte-order mark, which says
// its byte order and is skipped.
result parts_conversion::utf16_part(std::string_view text, options settings) const {
  result made;
  settings.text_starts = true;
  reverse_stage back(
      [&](std::string_view bytes) { made.text.append(bytes); },
      [&](const diagnostic& d) {
        made.diagnostics.push_back({d.kind, d.line, d.column, d.length, std::string(d.message)});
      },
      settings);
  back.feed(utf16_mark_);
  back.feed(text);
  back.finish();
  return made;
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
