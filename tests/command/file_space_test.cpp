// SPDX-License-Identifier: Apache-2.0
#include "command/file_space.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sylvert::command {
namespace {

// The bytes the file system holds for the file.
std::uint64_t held(int fd) {
  struct stat file {};
  EXPECT_EQ(fstat(fd, &file), 0);
  return static_cast<std::uint64_t>(file.st_blocks) * 512;
}

std::uint64_t size_of(int fd) {
  struct stat file {};
  EXPECT_EQ(fstat(fd, &file), 0);
  return static_cast<std::uint64_t>(file.st_size);
}

void write_bytes(int fd, std::size_t count) {
  const std::string bytes(count, 'x');
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

constexpr std::uint64_t most_left = std::uint64_t{1} << 20; // blocks of a small file, at most

// A new temporary file, and its space with 1000 bytes announced and written.
class FileSpace : public testing::Test {
protected:
  void SetUp() override {
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
    fd_ = fileno(file_);
    space_.emplace(fd_);
    space_->before_write(1000);
    if (held(fd_) < most_left)
      GTEST_SKIP() << "the file system of the temporary files reserves no blocks";
    write_bytes(fd_, 1000);
  }
  void TearDown() override {
    if (file_ != nullptr)
      std::fclose(file_);
  }
  std::FILE* file_ = nullptr;
  int fd_ = -1;
  std::optional<file_space> space_;
};

TEST_F(FileSpace, ReservesAheadOfTheWritesAndGivesBackWhatWasNotFilled) {
  space_->before_write(3000);
  write_bytes(fd_, 3000);
  EXPECT_EQ(size_of(fd_), 4000u); // the reserved blocks are not in the file's size
  space_->release();
  EXPECT_EQ(size_of(fd_), 4000u);
  EXPECT_LT(held(fd_), most_left);
}

TEST_F(FileSpace, KeepsWhatAnotherWrotePastTheWrites) {
  write_bytes(fd_, 24); // not announced: the file no longer ends where the writes did
  space_->release();
  EXPECT_EQ(size_of(fd_), 1024u);
}

// A file with bytes in it already, or one open for appending, may be shared with other
// writers: nothing is reserved for it, and a pipe has no blocks at all.
TEST(FileSpaceOf, AFileThatIsNotNewOrIsAppendedToIsReservedNothing) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int fd = fileno(file);
  write_bytes(fd, 5);
  file_space not_new(fd);
  not_new.before_write(1000);
  EXPECT_LT(held(fd), most_left);
  not_new.release();
  EXPECT_EQ(size_of(fd), 5u);
  std::fclose(file);

  std::string name = testing::TempDir() + "file_space_XXXXXX";
  const int made = mkstemp(name.data());
  ASSERT_GE(made, 0);
  close(made);
  const int appended = open(name.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(appended, 0);
  file_space for_appending(appended);
  for_appending.before_write(1000);
  EXPECT_LT(held(appended), most_left);
  for_appending.release();
  close(appended);
  std::remove(name.c_str());

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  file_space pipe_space(ends[1]);
  pipe_space.before_write(1000);
  pipe_space.release();
  close(ends[0]);
  close(ends[1]);
}

} // namespace
} // namespace sylvert::command
