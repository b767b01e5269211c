// SPDX-License-Identifier: Apache-2.0
#include "tests/support/process.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace sylvert::testing {

// Starts child processes for the tests and gathers their results through scratch files in the
// working directory. Both run functions build an argument list and pass it to run_argv, which
// writes the input, forks, waits for the child and only then reads its output back. A temp_dir
// usually supplies that directory, so it must outlive the run.
temp_dir::temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sylvert-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern afterwards holds the real name.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

temp_dir::~temp_dir() {
  // With an error code, remove_all reports filesystem errors without throwing, which in a
  // destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

namespace {

run_result run_argv(const std::vector<std::string>& argv, std::string_view input_bytes,
                    const std::string& dir) {
  // Numbers the scratch files, .run0.in then .run1.in, so successive runs in one directory don't
  // share names.
  static int serial = 0;
  const std::string base = dir + "/.run" + std::to_string(serial++);
  const std::string in_path = base + ".in", out_path = base + ".out", err_path = base + ".err";
  write_file(in_path, input_bytes);

  const pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Opened before chdir, so a relative dir still resolves from the caller's directory.
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(dir.c_str()) != 0)
      _exit(127);
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only if execv fails; _exit keeps the child from flushing stdio buffers copied from
    // the parent.
    _exit(127);
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  run_result result;
  // An exit code of 3 stays 3; death by signal 11 gives 139.
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  std::filesystem::remove(in_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return result;
}

} // namespace

run_result run_program(const std::string& program, const std::vector<std::string>& args,
                       std::string_view input_bytes, const std::string& dir) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_argv(argv, input_bytes, dir);
}

run_result run_shell(const std::string& command, std::string_view input_bytes,
                     const std::string& dir) {
  return run_argv({"/bin/sh", "-c", command}, input_bytes, dir);
}

} // namespace sylvert::testing
