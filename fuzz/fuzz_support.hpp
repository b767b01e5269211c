// SPDX-License-Identifier: Apache-2.0
#pragma once
// What every fuzz target needs: run a program's line loop in memory over the fuzz input
// and collect both of its output streams, also through streams that fail on demand, and
// stop with the input in hex when a property does not hold.

#include "common/checked_output.hpp"
#include "common/text_input.hpp"
#include "tests/support/error_capture.hpp"
#include "tests/support/line_loop.hpp"
#include "tests/support/text_mode.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sylvert::fuzz {

using line_loop = std::function<void(common::text_input& input, common::byte_output& output)>;

struct run_result {
  std::string out; // every byte written to the output stream
  std::string err; // every byte written to the standard error stream
  bool read_failed = false;
  bool write_failed = false;
};

// One state of a stage (converter_state, normaliser_state) made for one fuzz input and
// run on several texts of it, one after another: each run writes to the output of its
// own loop. A state's megabyte of buffers costs more to allocate under the sanitizers
// than a run, and a state made for the input alone keeps a finding reproducible from it.
template <typename State> class input_state {
public:
  template <typename Settings> explicit input_state(const Settings& settings) {
    state_ = std::make_unique<State>(settings, common::byte_sink{&write, this},
                                     common::reports_to_error_stream());
  }
  // The line loop of the state: the whole input, read through read_from_input.
  line_loop loop() {
    return [this](common::text_input& input, common::byte_output& output) {
      output_ = &output;
      state_->feed_from(&common::read_from_input, &input);
      state_->finish();
    };
  }

private:
  static void write(void* user, const char* data, std::size_t size) {
    common::write_block(*static_cast<input_state*>(user)->output_, data, size);
  }
  std::unique_ptr<State> state_;
  common::byte_output* output_ = nullptr;
};

// Runs loop over bytes, at most read_limit bytes per read, with the standard error stream
// captured in memory for the length of the run.
run_result run_line_loop(const line_loop& loop, std::string_view bytes,
                         std::size_t read_limit = static_cast<std::size_t>(-1));

// Runs loop over bytes through streams that fail on demand: reading fails once
// readable bytes of the input have been read, and writing once writable bytes have been
// written. out holds the bytes that were written before the failure.
run_result run_failing_streams(const line_loop& loop, std::string_view bytes, std::size_t readable,
                               std::size_t writable);

using sylvert::testing::error_capture;
using sylvert::testing::text_mode;

// bytes cut after every LF, the last piece holding what follows the last LF (if anything).
std::vector<std::string_view> split_lines(std::string_view bytes);

// Runs loop on bytes a few lines at a time and joins the results. Lines are independent,
// so this must give the result of the whole input. Each part's output begins with the
// header_size bytes that every output begins with (the byte-order mark), which are kept
// once. The input ends at its first 0x1A, so the parts are cut from what stands before it,
// after the byte-order mark that may begin it.
run_result run_by_lines(const line_loop& loop, std::string_view bytes, std::size_t lines_per_part,
                        std::size_t header_size);

// Prints what failed and the whole input in hex on the standard error stream, then aborts
// so that the fuzzer keeps the input.
[[noreturn]] void fail(std::string_view what, const std::uint8_t* data, std::size_t size);

// Fails unless two results of the same input agree byte for byte on both streams.
void expect_same(const run_result& expected, const run_result& actual, std::string_view what,
                 const std::uint8_t* data, std::size_t size);

// The checks that hold for the line loop of either stage, given the result of the whole
// input: the same result from tiny, a state with tiny sizes, with reads of 1 to 7 bytes;
// from normal, a state of the usual sizes, with reads of 2 and of 3 to 99 bytes and run a
// few lines at a time; and through streams that fail, a read error after the text read
// before it, taken as a whole text, and a write error with the bytes written before it
// the start of the output. header_size is that of the output's header (the byte-order
// mark).
void expect_same_runs(const run_result& whole, const line_loop& tiny, const line_loop& normal,
                      std::string_view bytes, std::size_t header_size, const std::uint8_t* data,
                      std::size_t size);

} // namespace sylvert::fuzz
