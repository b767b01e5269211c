// SPDX-License-Identifier: Apache-2.0
#pragma once
// What every fuzz target needs: run a program's line loop in memory over the fuzz input
// and collect both of its output streams, and stop with the input in hex when a property
// does not hold.

#include "common/checked_output.hpp"
#include "common/text_input.hpp"
#include "tests/support/error_capture.hpp"
#include "tests/support/line_loop.hpp"
#include "tests/support/text_mode.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sylvert::fuzz {

using line_loop = void (*)(common::text_input& input, common::byte_output& output);

struct run_result {
  std::string out; // every byte written to the output stream
  std::string err; // every byte written to the standard error stream
  bool read_failed = false;
  bool write_failed = false;
};

// Runs loop over bytes, at most read_limit bytes per read, with the standard error stream
// captured in memory for the length of the run.
run_result run_line_loop(line_loop loop, std::string_view bytes,
                         std::size_t read_limit = static_cast<std::size_t>(-1));

using sylvert::testing::error_capture;
using sylvert::testing::text_mode;

// bytes cut after every LF, the last piece holding what follows the last LF (if anything).
std::vector<std::string_view> split_lines(std::string_view bytes);

// Runs loop on bytes a few lines at a time and joins the results. Lines are independent,
// so this must give the result of the whole input. Each part's output begins with the
// header_size bytes that every output begins with (the byte-order mark), which are kept
// once. The input ends at its first 0x1A, so the parts are cut from what stands before it,
// after the byte-order mark that may begin it.
run_result run_by_lines(line_loop loop, std::string_view bytes, std::size_t lines_per_part,
                        std::size_t header_size);

// Prints what failed and the whole input in hex on the standard error stream, then aborts
// so that the fuzzer keeps the input.
[[noreturn]] void fail(std::string_view what, const std::uint8_t* data, std::size_t size);

// Fails unless two results of the same input agree byte for byte on both streams.
void expect_same(const run_result& expected, const run_result& actual, std::string_view what,
                 const std::uint8_t* data, std::size_t size);

} // namespace sylvert::fuzz
