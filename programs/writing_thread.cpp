// SPDX-License-Identifier: Apache-2.0
#include "programs/writing_thread.hpp"

#include <cstdio>
#include <system_error>

namespace sylvert::programs {

writing_thread::writing_thread(common::byte_output& output) : output_(output) {
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had (a limit on processes): the writes are made here, at once.
  }
}

writing_thread::~writing_thread() { finish(); }

void writing_thread::report(std::string_view message) {
  if (!thread_.joinable()) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    return;
  }
  entry& filled = entries_[filling_];
  if (!filled.reports.empty() && filled.reports.size() + message.size() > report_room)
    hand_over();
  entries_[filling_].reports.append(message);
}

void writing_thread::write(std::string_view bytes) {
  if (!thread_.joinable()) {
    common::write_block(output_, bytes.data(), bytes.size());
    return;
  }
  entry& filled = entries_[filling_];
  filled.bytes.assign(bytes);
  filled.has_block = true;
  hand_over();
}

void writing_thread::finish() {
  if (!thread_.joinable())
    return;
  const entry& filled = entries_[filling_];
  if (filled.has_block || !filled.reports.empty())
    hand_over();
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  handed_over_.notify_one();
  thread_.join();
}

void writing_thread::hand_over() {
  std::unique_lock lock(mutex_);
  ++queued_;
  filling_ = (filling_ + 1) % entry_count;
  handed_over_.notify_one();
  // The next entry is free once it is neither queued nor being written.
  written_.wait(lock, [this] { return queued_ < entry_count; });
}

void writing_thread::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    handed_over_.wait(lock, [this] { return queued_ > 0 || ending_; });
    if (queued_ == 0)
      return; // ending, and all written
    entry& done = entries_[(filling_ + entry_count - queued_) % entry_count];
    lock.unlock();
    write_out(output_, done);
    done.reports.clear();
    done.bytes.clear();
    done.has_block = false;
    lock.lock();
    --queued_;
    written_.notify_one();
  }
}

// The calls the conversion's thread made itself before: the reports into the error
// stream's buffer, then write_block, which flushes it ahead of the block.
void writing_thread::write_out(common::byte_output& output, const entry& done) {
  if (!done.reports.empty())
    std::fwrite(done.reports.data(), 1, done.reports.size(), stderr);
  if (done.has_block)
    common::write_block(output, done.bytes.data(), done.bytes.size());
}

} // namespace sylvert::programs
