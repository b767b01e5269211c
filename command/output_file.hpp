// SPDX-License-Identifier: Apache-2.0
#pragma once
// The file that -o names, kept whole until a run has ended well. A regular file, or one
// still to be made, is written as a new hidden file beside it, .NAME.sylvert-XXXXXX, that
// is renamed over it at the end: a run that fails, or that SIGINT, SIGTERM or SIGHUP end,
// leaves the file as it was and removes its own, as does any other signal that ends a run
// (signal_cleanup.hpp). (SIGKILL or a crash leaves the hidden file, which nothing else
// makes and which may be removed.) The new file takes the old one's mode,
// and its owner where the system lets it; where the name is a symbolic link, the file it
// leads to is replaced, not the link. Anything else (/dev/null, a FIFO, a terminal) is
// written directly, as a shell's > would.

#include <cstdio>
#include <string>

namespace sylvert::command {

class output_file {
public:
  output_file() = default;
  ~output_file(); // discards what is not replaced
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Opens path to be written. Returns 0, or the errno of the failure, which concerns the
  // file failed_path() names (the hidden file, where that one cannot be made beside a
  // file that exists).
  int open(const std::string& path);
  const std::string& failed_path() const { return failed_; }
  std::FILE* stream() const { return stream_; }
  // Closes the stream. Returns 0, or the errno of a write that fails only now.
  int close();
  // Once closed, puts the written file in the place of the old one. Returns 0 or errno.
  int replace();
  // Closes the stream if it is open and removes the hidden file: the old file stays.
  void discard();

private:
  std::FILE* stream_ = nullptr;
  std::string target_;    // the file to replace, its links followed
  std::string temporary_; // the hidden file; empty when written directly
  std::string failed_;
};

} // namespace sylvert::command
