// SPDX-License-Identifier: Apache-2.0
#include "command/output_file.hpp"

#include "command/signal_cleanup.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace sylvert::command {

namespace {

// The folder part of a path, with its slash ("" for none), and the name after it.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path that path leads to through its symbolic links, itself where it is none; the
// last may lead nowhere yet (the file is then made there, as open would). 0 or errno.
int follow_links(std::string& path) {
  for (int hops = 0;; ++hops) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
      return 0;
    if (hops == 40)
      return ELOOP;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error)
      return error.value();
    path = target.is_absolute() ? target.string() : folder_of(path) + target.string();
  }
}

mode_t new_file_mode() {
  const mode_t mask = umask(0); // read, and set back at once: no thread runs yet
  umask(mask);
  return 0666 & ~mask;
}

} // namespace

output_file::~output_file() { discard(); }

int output_file::open(const std::string& path) {
  failed_ = path;
  target_ = path;
  if (const int error = follow_links(target_))
    return error;
  struct stat old {};
  const bool exists = stat(target_.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) { // a device, a FIFO, a folder: as a shell would
    stream_ = std::fopen(target_.c_str(), "wb");
    return stream_ != nullptr ? 0 : errno;
  }
  // A file that may not be written is not replaced either.
  if (exists && access(target_.c_str(), W_OK) != 0)
    return errno;
  // The name is cut where it would make the hidden one too long for the file system.
  temporary_ =
      folder_of(target_) + "." + name_of(target_).substr(0, NAME_MAX - 16) + ".sylvert-XXXXXX";
  int fd = -1;
  {
    const held_signals held;
    fd = mkstemp(temporary_.data());
    if (fd >= 0)
      remove_on_signal(temporary_.c_str());
  }
  if (fd < 0) {
    const int error = errno;
    if (exists) // a file that may be written, in a folder that takes no new one
      failed_ = temporary_;
    temporary_.clear();
    return error;
  }
  mode_t mode = new_file_mode();
  if (exists) {
    // The owner first: a change of owner may clear the set-user-ID bits of the mode. Those
    // bits are kept only with the owner and group they were given for.
    mode = old.st_mode & 07777;
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) &&
        fchown(fd, old.st_uid, old.st_gid) != 0) {
      mode &= ~mode_t{S_ISUID | S_ISGID};
      [[maybe_unused]] const int group_only = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  if (fchmod(fd, mode) != 0 || (stream_ = fdopen(fd, "wb")) == nullptr) {
    const int error = errno;
    failed_ = temporary_;
    ::close(fd);
    discard();
    return error;
  }
  return 0;
}

int output_file::close() {
  if (stream_ == nullptr)
    return 0;
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  return closed == 0 ? 0 : errno != 0 ? errno : EIO;
}

int output_file::replace() {
  if (temporary_.empty())
    return 0;
  const held_signals held;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    failed_ = target_;
    unlink(temporary_.c_str());
    disarm_removal();
    temporary_.clear();
    return error;
  }
  disarm_removal();
  temporary_.clear();
  return 0;
}

void output_file::discard() {
  close();
  if (temporary_.empty())
    return;
  const held_signals held;
  unlink(temporary_.c_str());
  disarm_removal();
  temporary_.clear();
}

} // namespace sylvert::command
