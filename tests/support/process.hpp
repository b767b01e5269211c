// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs a built program the way a user would, with files for its standard streams, and
// collects every byte it wrote and its exit status.

#include <string>
#include <string_view>
#include <vector>

namespace sylvert::testing {

struct run_result {
  std::string out; // standard output
  std::string err; // standard error
  int status = -1; // exit status, or 128 + signal number
};

// A fresh directory under the system's temporary folder, removed with its contents.
class temp_dir {
public:
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
  std::string path_;
};

// Runs program with args, standard input read from input_bytes, in directory dir.
run_result run_program(const std::string& program, const std::vector<std::string>& args,
                       std::string_view input_bytes, const std::string& dir);

// Runs a command line through /bin/sh -c (for pipes), in directory dir.
run_result run_shell(const std::string& command, std::string_view input_bytes,
                     const std::string& dir);

std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);
bool file_exists(const std::string& path);

} // namespace sylvert::testing
