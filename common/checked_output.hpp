// SPDX-License-Identifier: Apache-2.0
#pragma once
// Output whose every write is checked: a failed write, flush or close is remembered so
// that the program can say so and end with a non-zero status instead of claiming success.

#include "common/report.hpp"

#include <cstddef>
#include <cstdio>

namespace sylvert::common {

struct byte_output {
  std::FILE* stream = nullptr;
  bool failed = false;
};

// Writes one block. Diagnostics buffered on the error stream are flushed first, so that
// the messages about a block always come out ahead of the block itself.
void write_block(byte_output& output, const void* data, std::size_t size);

// Flushes and closes the stream; returns false if anything written was lost.
bool close_output(byte_output& output);

// A sink that writes each block to output.
byte_sink sink_to(byte_output& output) noexcept;

// Reports as the programs print them: each one's text on the standard error stream.
report_sink reports_to_error_stream() noexcept;

} // namespace sylvert::common
