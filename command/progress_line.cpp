// SPDX-License-Identifier: Apache-2.0
#include "command/progress_line.hpp"

#include <unistd.h>

namespace sylvert::command {

namespace {
constexpr auto interval = std::chrono::milliseconds(250);
constexpr double megabyte = 1e6;
} // namespace

progress_line::progress_line(bool asked) : on_(asked && isatty(2) == 1) {}

void progress_line::start(const std::string& name, std::uint64_t total) {
  if (!on_)
    return;
  const std::lock_guard<std::mutex> guard(mutex_);
  name_ = name;
  total_ = total;
  done_ = 0;
  // With last_ set to the start, an input read in under 250 ms never draws a line.
  started_ = last_ = std::chrono::steady_clock::now();
}

void progress_line::advance(std::uint64_t bytes) {
  if (!on_)
    return;
  const std::lock_guard<std::mutex> guard(mutex_);
  done_ += bytes;
  const auto now = std::chrono::steady_clock::now();
  // The bytes are already counted, so a skipped draw loses nothing: the next one shows them.
  if (now - last_ < interval)
    return;
  last_ = now;
  show();
}

void progress_line::show() {
  // The rate is the average since start, not that of the last interval: 50,000,000 bytes after 0.5
  // s give 100 MB/s.
  const double seconds = std::chrono::duration<double>(last_ - started_).count();
  const double rate = seconds > 0 ? static_cast<double>(done_) / megabyte / seconds : 0;
  // The carriage return goes back over the old line, and the erase sequence removes what a longer
  // one left.
  if (total_ > 0)
    std::fprintf(stderr, "\r%s: %.1f of %.1f MB, %.0f MB/s\033[K", name_.c_str(),
                 static_cast<double>(done_) / megabyte, static_cast<double>(total_) / megabyte,
                 rate);
  else
    std::fprintf(stderr, "\r%s: %.1f MB, %.0f MB/s\033[K", name_.c_str(),
                 static_cast<double>(done_) / megabyte, rate);
  std::fflush(stderr);
  shown_ = true;
}

// Takes no lock itself: the caller holds lock() across this and its report, since advance may draw
// from another thread.
void progress_line::clear() {
  if (!on_ || !shown_)
    return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

} // namespace sylvert::command
