// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs a program's line loop (convert_lines, normalise_lines) over bytes in memory, the
// way the program runs it over files, and returns what it wrote. No files are made, so
// fuzz targets can run it for every input.

#include "common/checked_output.hpp"
#include "common/text_input.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sylvert::testing {

struct loop_result {
  std::string out;
  bool read_failed = false;
  bool write_failed = false;
};

// loop is called with a text_input that delivers at most read_limit bytes per read.
template <typename Loop>
loop_result run_line_loop(Loop&& loop, std::string_view bytes, std::size_t read_limit = SIZE_MAX) {
  // fmemopen only reads the bytes; it takes them as void* for its writing modes, and a
  // null buffer would make it allocate one.
  static char empty = 0;
  char* const data = bytes.empty() ? &empty : const_cast<char*>(bytes.data());
  common::text_input input;
  input.stream = fmemopen(data, bytes.size(), "r");
  input.read_limit = read_limit;
  char* written = nullptr;
  std::size_t written_size = 0;
  common::byte_output output;
  output.stream = open_memstream(&written, &written_size);
  if (input.stream == nullptr || output.stream == nullptr)
    throw std::runtime_error("cannot open memory streams");
  loop(input, output);
  loop_result result;
  result.write_failed = !common::close_output(output);
  result.read_failed = input.failed;
  std::fclose(input.stream);
  result.out.assign(written, written_size);
  std::free(written);
  return result;
}

} // namespace sylvert::testing
