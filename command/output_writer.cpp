// SPDX-License-Identifier: Apache-2.0
#include "command/output_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace sylvert::command {

output_writer::output_writer(std::FILE* file) : file_(file) {
  thread_ = std::thread([this] { work(); });
}

output_writer::~output_writer() { finish(); }

void output_writer::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (filling_.capacity() < buffer_size) { // a buffer written before, or a new one
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!written_.empty()) {
        filling_ = std::move(written_.back());
        written_.pop_back();
      } else {
        filling_.reserve(buffer_size);
      }
    }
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
  if (!filling_.empty()) // the bytes written before it go first
    hand_over({std::exchange(filling_, {}), 0, true});
  hand_over({std::move(text), from, false});
}

// Queues a piece for the thread, first waiting while too much is waiting.
void output_writer::hand_over(piece next) {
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
    lock.unlock();
    const std::size_t size = next.bytes.size() - next.from;
    int error = 0;
    if (!failed && std::fwrite(next.bytes.data() + next.from, 1, size, file_) != size)
      error = errno != 0 ? errno : EIO;
    if (!next.buffer)
      std::string().swap(next.bytes); // freed here, outside the lock
    next.bytes.clear();
    lock.lock();
    if (error_ == 0)
      error_ = error;
    if (next.buffer)
      written_.push_back(std::move(next.bytes));
    waiting_bytes_ -= size;
    changed_.notify_all();
  }
}

int output_writer::finish() {
  if (finished_)
    return error_;
  finished_ = true;
  if (!filling_.empty())
    hand_over({std::exchange(filling_, {}), 0, true});
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
  if (std::fflush(file_) != 0 && error_ == 0)
    error_ = errno != 0 ? errno : EIO;
  return error_;
}

} // namespace sylvert::command
