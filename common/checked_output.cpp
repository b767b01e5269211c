// SPDX-License-Identifier: Apache-2.0
#include "common/checked_output.hpp"

namespace sylvert::common {

void write_block(byte_output& output, const void* data, std::size_t size) {
  // Done even for an empty block, so that pending reports come out before the output.
  std::fflush(stderr); // a failure to report a diagnostic is not a failure of the output
  if (size == 0 || output.failed)
    return;
  // A short write sets failed for good: later blocks are dropped.
  if (std::fwrite(data, 1, size, output.stream) != size)
    output.failed = true;
}

bool close_output(byte_output& output) {
  // Buffered bytes may meet a full disk only here; the stream is closed even so.
  if (std::fflush(output.stream) != 0)
    output.failed = true;
  if (std::fclose(output.stream) != 0)
    output.failed = true;
  output.stream = nullptr;
  return !output.failed;
}

namespace {

void write_to(void* user, const char* data, std::size_t size) {
  write_block(*static_cast<byte_output*>(user), data, size);
}

void print(void*, const located_report& report) {
  std::fwrite(report.text.data(), 1, report.text.size(), stderr);
}

} // namespace

// The sink keeps the address of output, which must outlive it.
byte_sink sink_to(byte_output& output) noexcept { return {&write_to, &output}; }

report_sink reports_to_error_stream() noexcept { return {&print, nullptr}; }

} // namespace sylvert::common
