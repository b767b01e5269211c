// SPDX-License-Identifier: Apache-2.0
// sylvert -o FILE keeps the old FILE until a run has ended well: a run that fails, or that
// a signal ends while it reads, leaves it as it was and no file of its own beside it; a
// run that ends well replaces it, with its mode, through its symbolic link.
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sylvert::testing {
namespace {

const std::string sylvert = SYLVERT;
const std::string precious = "precious\n";

// The names in a folder that a run may have left: the hidden ones.
std::vector<std::string> hidden_files(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.' && name.rfind(".run", 0) != 0)
      names.push_back(name);
  }
  return names;
}

// Text of more than one part and more than one write of the output.
std::string large_text() {
  std::string text;
  while (text.size() < 3'000'000)
    text += "bkra shis bde legs/ ka kax\n";
  return text;
}

// Every way a run fails: the file stays as it was, on one thread or several.
TEST(OutputFile, StaysAsItWasWhenARunFails) {
  const struct {
    const char* name;
    std::string command; // run in a folder with keep.txt and in.txt
    std::string message; // the end of the error stream
  } cases[] = {
      {"a missing input", "-q -o keep.txt no-such.txt",
       "sylvert: no-such.txt: No such file or directory\n"},
      {"a missing input after one that is read", "-q -o keep.txt in.txt no-such.txt",
       "sylvert: no-such.txt: No such file or directory\n"},
      {"an input that cannot be read", "-q -o keep.txt in.txt .", "sylvert: .: Is a directory\n"},
      {"an input that cannot be read, on threads", "-q -j3 -o keep.txt in.txt .",
       "sylvert: .: Is a directory\n"},
      // A file size limit makes the writes fail midway, with SIGXFSZ ignored.
      {"a write error midway", "-q -o keep.txt in.txt",
       "sylvert: keep.txt: write error: File too large\n"},
      {"a write error midway, on threads", "-q -j4 -o keep.txt in.txt",
       "sylvert: keep.txt: write error: File too large\n"},
      {"a write error midway, in UTF-16", "-q --to=utf16 -o keep.txt in.txt",
       "sylvert: keep.txt: write error: File too large\n"},
  };
  // Where SIGXFSZ is not ignored, it ends the run at the limit.
  const struct {
    const char* name;
    std::string command;
  } killed[] = {
      {"a file size limit", "-q -o keep.txt in.txt"},
      {"a file size limit, on threads", "-q -j4 -o keep.txt in.txt"},
  };
  temp_dir dir;
  write_file(dir.file("in.txt"), large_text());
  for (const auto& c : cases) {
    write_file(dir.file("keep.txt"), precious);
    const bool limited = std::string(c.name).find("write error") != std::string::npos;
    const run_result r =
        run_shell((limited ? "trap '' XFSZ; ulimit -f 1024; " : "") + sylvert + " " + c.command, "",
                  dir.path());
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_TRUE(r.err.ends_with(c.message)) << c.name << ": " << r.err.substr(0, 300);
    EXPECT_EQ(read_file(dir.file("keep.txt")), precious) << c.name;
    EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{}) << c.name;
  }
  for (const auto& c : killed) {
    write_file(dir.file("keep.txt"), precious);
    const run_result r =
        run_shell("trap - XFSZ; ulimit -f 1024; exec " + sylvert + " " + c.command, "", dir.path());
    EXPECT_EQ(r.status, 128 + SIGXFSZ) << c.name;
    EXPECT_EQ(read_file(dir.file("keep.txt")), precious) << c.name;
    EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{}) << c.name;
  }
}

// A run ended by SIGTERM, SIGINT or SIGHUP while it reads a large input through a FIFO
// dies by that signal, the file as it was and its own file removed.
TEST(OutputFile, StaysAsItWasWhenASignalEndsTheRun) {
  temp_dir dir;
  const std::string fifo = dir.file("in.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = large_text();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const char* jobs : {"-j1", "-j4"}) {
      const std::string shown = std::string(strsignal(signal)) + " " + jobs;
      write_file(dir.file("keep.txt"), precious);
      const std::string out = dir.file("keep.txt");
      std::vector<std::string> args{sylvert, "-q", jobs, "-o", out, fifo};
      std::vector<char*> argv;
      for (std::string& arg : args)
        argv.push_back(arg.data());
      argv.push_back(nullptr);
      // The child starts with the default action for every signal, whatever ours are.
      posix_spawnattr_t attributes;
      posix_spawnattr_init(&attributes);
      sigset_t all;
      sigfillset(&all);
      posix_spawnattr_setsigdefault(&attributes, &all);
      sigset_t none;
      sigemptyset(&none);
      posix_spawnattr_setsigmask(&attributes, &none);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
      pid_t pid = 0;
      ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ), 0);
      posix_spawnattr_destroy(&attributes);
      const int writing = open(fifo.c_str(), O_WRONLY);
      ASSERT_GE(writing, 0);
      // Some of the text, and the writer open: the command goes on reading.
      ASSERT_EQ(write(writing, text.data(), 1'000'000), 1'000'000);
      for (int wait = 0; wait < 200 && hidden_files(dir.path()).empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(hidden_files(dir.path()).size(), 1u) << shown;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      kill(pid, signal);
      int status = 0;
      waitpid(pid, &status, 0);
      close(writing);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << shown << ": " << status;
      EXPECT_EQ(read_file(out), precious) << shown;
      EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{}) << shown;
    }
  }
}

mode_t mode_of(const std::string& path) {
  struct stat file {};
  stat(path.c_str(), &file);
  return file.st_mode & 07777;
}

// A run that ends well replaces the file: its mode kept, a new one's from the umask, the
// file a link leads to replaced and the link kept, on one thread or several. The old text
// is longer than the new: a file written in place, or appended to, would show its bytes.
TEST(OutputFile, IsReplacedByARunThatEndsWell) {
  temp_dir dir;
  write_file(dir.file("in.txt"), "ka\n");
  const std::string converted = "\u0F40\u0F0B\n";
  for (const char* jobs : {"-j1", "-j2"}) {
    write_file(dir.file("keep.txt"), precious);
    chmod(dir.file("keep.txt").c_str(), 0604);
    std::filesystem::remove(dir.file("link.txt"));
    std::filesystem::create_symlink("keep.txt", dir.file("link.txt"));
    std::filesystem::remove(dir.file("new.txt"));
    run_result r = run_program(sylvert, {jobs, "-o", "keep.txt", "in.txt"}, "", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("keep.txt")), converted);
    EXPECT_EQ(mode_of(dir.file("keep.txt")), 0604u);

    write_file(dir.file("keep.txt"), precious);
    r = run_program(sylvert, {jobs, "-o", "link.txt", "in.txt", "in.txt"}, "", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(read_file(dir.file("keep.txt")), converted + converted);
    EXPECT_EQ(mode_of(dir.file("keep.txt")), 0604u);

    r = run_shell("umask 037; " + sylvert + " " + jobs + " -o new.txt in.txt", "", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("new.txt")), converted);
    EXPECT_EQ(mode_of(dir.file("new.txt")), 0640u);
    EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{});
  }
}

// What is no regular file is written as it is, not replaced: /dev/null stays a device.
TEST(OutputFile, WritesDevicesDirectly) {
  temp_dir dir;
  write_file(dir.file("in.txt"), "ka\n");
  const run_result r = run_program(sylvert, {"-o", "/dev/null", "in.txt"}, "", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat null {};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
}

} // namespace
} // namespace sylvert::testing
