// SPDX-License-Identifier: Apache-2.0
#include "tests/robustness/hostile_files.hpp"

#include "tests/support/bytes.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace sylvert::testing {

namespace {

// unique_ptr calls this only for a file that was opened. The result of fclose is dropped, so
// write_pattern flushes first to learn of a failed write.
struct file_closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

file_handle open_file(const std::string& path, const char* mode) {
  file_handle file(std::fopen(path.c_str(), mode));
  if (!file)
    throw std::runtime_error("cannot open " + path);
  return file;
}

// Reads a file in large blocks and hands out the next n bytes.
class block_reader {
public:
  explicit block_reader(const std::string& path) : file_(open_file(path, "rb")) {}

  // The view points into buffer_ and holds only until the next call, which may move or overwrite
  // the bytes. It is shorter than n only when fread delivers no more.
  std::string_view next(std::size_t n) {
    if (end_ - begin_ < n) {
      // The unread tail moves to the front to make room. With 6 bytes left of 1,048,576 and n =
      // 16, those 6 move and fread asks for 1,048,570 more.
      std::copy(buffer_.begin() + begin_, buffer_.begin() + end_, buffer_.begin());
      end_ -= begin_;
      begin_ = 0;
      if (buffer_.size() < n)
        buffer_.resize(n);
      end_ += std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_.get());
    }
    const std::size_t got = std::min(n, end_ - begin_);
    const std::string_view bytes(buffer_.data() + begin_, got);
    begin_ += got;
    return bytes;
  }

private:
  file_handle file_;
  std::string buffer_ = std::string(std::size_t{1} << 20, '\0');
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

} // namespace

std::size_t pattern_size(const file_pattern& pattern) {
  std::size_t size = 0;
  for (const repeated& run : pattern)
    size += run.bytes.size() * run.count;
  return size;
}

void write_pattern(const std::string& path, const file_pattern& pattern) {
  const file_handle file = open_file(path, "wb");
  for (const repeated& run : pattern) {
    // Whole blocks of copies, so that a 50 MB file takes a few dozen writes.
    std::string block;
    // The inner max avoids a division by zero for an empty run, the outer one gives at least one
    // copy when bytes is longer than 1 MiB.
    const std::size_t per_block =
        std::max<std::size_t>(1, (1 << 20) / std::max<std::size_t>(1, run.bytes.size()));
    for (std::size_t i = 0; i < std::min(per_block, run.count); ++i)
      block += run.bytes;
    // The last write may take only part of the block: 400,000 copies of 3 bytes go out as 349,525
    // and then 50,475.
    for (std::size_t done = 0; done < run.count; done += per_block) {
      const std::size_t copies = std::min(per_block, run.count - done);
      const std::size_t size = copies * run.bytes.size();
      if (std::fwrite(block.data(), 1, size, file.get()) != size)
        throw std::runtime_error("cannot write " + path);
    }
  }
  // fwrite may have left bytes in the stream's buffer, so a full disk can show only here.
  if (std::fflush(file.get()) != 0)
    throw std::runtime_error("cannot write " + path);
}

// Returns an empty string when the file matches. Reading copy by copy keeps a large file out of
// memory.
std::string compare_with_pattern(const std::string& path, const file_pattern& pattern) {
  block_reader file(path);
  std::size_t offset = 0;
  for (const repeated& run : pattern) {
    for (std::size_t i = 0; i < run.count; ++i) {
      const std::string_view actual = file.next(run.bytes.size());
      if (actual != run.bytes) {
        std::size_t at = 0;
        // Bounding by actual is enough, as next gives at most the bytes asked for. A file that
        // ends early stops the loop at actual.size(), reported as "no more bytes".
        while (at < actual.size() && actual[at] == run.bytes[at])
          ++at;
        return "first difference at byte " + std::to_string(offset + at) + " (copy " +
               std::to_string(i) + " of " + hex(run.bytes) + "): the file has " +
               (actual.size() <= at ? std::string("no more bytes") : hex(actual.substr(at, 16)));
      }
      offset += actual.size();
    }
  }
  // All copies matched, so any byte still left is surplus; up to 16 are shown.
  const std::string_view rest = file.next(16);
  if (!rest.empty())
    return "the file goes on after byte " + std::to_string(offset) + " with " + hex(rest);
  return {};
}

// Only the exact value "1" counts; unset, empty or "true" gives false.
bool short_tests() {
  const char* value = std::getenv("SYLVERT_SHORT_TESTS");
  return value != nullptr && std::string_view(value) == "1";
}

} // namespace sylvert::testing
