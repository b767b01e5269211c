#pragma once
// Runs a program's line loop (convert_lines, normalise_lines) over bytes in memory, the
// way the program runs it over files, and returns what it wrote.

#include "common/checked_output.hpp"
#include "common/text_input.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

namespace sylvert::testing {

struct loop_result {
  std::string out;
  bool read_failed = false;
  bool write_failed = false;
};

// loop is called with a text_input that delivers at most read_limit bytes per read.
template <typename Loop>
loop_result run_line_loop(Loop&& loop, const std::string& bytes,
                          std::size_t read_limit = SIZE_MAX) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), in);
  std::rewind(in);
  common::text_input input;
  input.stream = in;
  input.read_limit = read_limit;
  common::byte_output output;
  output.stream = out;
  loop(input, output);
  std::fflush(out);
  loop_result result;
  result.out.resize(static_cast<std::size_t>(std::ftell(out)));
  std::rewind(out);
  result.out.resize(std::fread(result.out.data(), 1, result.out.size(), out));
  result.read_failed = input.failed;
  result.write_failed = output.failed;
  std::fclose(in);
  std::fclose(out);
  return result;
}

} // namespace sylvert::testing
