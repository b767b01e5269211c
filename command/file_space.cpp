// SPDX-License-Identifier: Apache-2.0
#include "command/file_space.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace sylvert::command {

file_space::file_space(int fd) {
  struct stat file {};
  const int flags = fcntl(fd, F_GETFL);
  // An empty regular file written from its start, as "sylvert text.txt > out" and -o make
  // it; not one opened for appending, which other writers may share.
  if (fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size == 0 && flags != -1 &&
      (flags & O_APPEND) == 0 && lseek(fd, 0, SEEK_CUR) == 0) {
    fd_ = fd;
#if defined(__linux__)
    reserving_ = true; // with fallocate, which is Linux's own
#endif
  }
}

void file_space::before_write(std::uint64_t size) {
  written_ += size;
  if (!reserving_ || written_ <= reserved_)
    return;
  const std::uint64_t more = std::max(step, written_ - reserved_);
#if defined(__linux__)
  // FALLOC_FL_KEEP_SIZE: the file's size stays that of the bytes written.
  if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(reserved_),
                static_cast<off_t>(more)) == 0) {
    reserved_ += more;
    return;
  }
#endif
  reserving_ = false;
}

void file_space::release() {
  if (fd_ < 0 || reserved_ <= written_)
    return;
  // A truncation to the file's own size frees the blocks reserved past it. It is made only
  // while the file ends no further than the writes did, so that nothing written by
  // another is cut; if it fails, only the room stays reserved.
  struct stat file {};
  if (fstat(fd_, &file) == 0 && static_cast<std::uint64_t>(file.st_size) <= written_) {
    [[maybe_unused]] const int failed = ftruncate(fd_, file.st_size);
  }
  fd_ = -1;
}

} // namespace sylvert::command
