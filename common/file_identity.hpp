// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether an output would be one of the inputs: opening it for writing would empty the
// input before it is read. Files are one when they have the same device and inode,
// through a link or not.

#include <cstdio>
#include <sys/stat.h>

namespace sylvert::common {

inline bool same_file(const struct stat& a, const struct stat& b) noexcept {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether path names the regular file that file has open.
inline bool names_open_file(std::FILE* file, const char* path) noexcept {
  struct stat open {};
  struct stat named {};
  return fstat(fileno(file), &open) == 0 && stat(path, &named) == 0 && S_ISREG(named.st_mode) &&
         same_file(open, named);
}

// Whether descriptor is open on the regular file that file has open, as a standard output
// that the shell sent to the input is, for appending or not. A terminal, a pipe or
// /dev/null is never the input.
inline bool open_on_same_file(std::FILE* file, int descriptor) noexcept {
  struct stat open {};
  struct stat other {};
  return fstat(fileno(file), &open) == 0 && fstat(descriptor, &other) == 0 &&
         S_ISREG(other.st_mode) && same_file(open, other);
}

} // namespace sylvert::common
