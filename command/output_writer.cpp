// SPDX-License-Identifier: Apache-2.0
#include "command/output_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sylvert::command {

output_writer::output_writer(std::FILE* file) : file_(file), buffers_(buffer_count) {
  for (buffer& b : buffers_)
    b.bytes = std::make_unique<char[]>(buffer_size);
  thread_ = std::thread([this] { work(); });
}

output_writer::~output_writer() { finish(); }

void output_writer::write(std::string_view bytes) {
  while (!bytes.empty()) {
    buffer& b = buffers_[current_];
    const std::size_t part = std::min(bytes.size(), buffer_size - b.size);
    std::memcpy(b.bytes.get() + b.size, bytes.data(), part);
    b.size += part;
    bytes.remove_prefix(part);
    if (b.size == buffer_size)
      hand_over();
  }
}

// Gives the current buffer to the thread and waits for the next one to be free.
void output_writer::hand_over() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++filled_;
  current_ = (current_ + 1) % buffer_count;
  changed_.notify_all();
  changed_.wait(lock, [&] { return filled_ < buffer_count; });
}

void output_writer::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return filled_ > 0 || closing_; });
    if (filled_ == 0)
      return;
    buffer& b = buffers_[next_];
    const bool failed = error_ != 0;
    lock.unlock();
    int error = 0;
    if (!failed && std::fwrite(b.bytes.get(), 1, b.size, file_) != b.size)
      error = errno != 0 ? errno : EIO;
    b.size = 0;
    lock.lock();
    if (error_ == 0)
      error_ = error;
    next_ = (next_ + 1) % buffer_count;
    --filled_;
    changed_.notify_all();
  }
}

int output_writer::finish() {
  if (finished_)
    return error_;
  finished_ = true;
  if (buffers_[current_].size > 0)
    hand_over();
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
