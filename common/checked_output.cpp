#include "common/checked_output.hpp"

namespace sylvert::common {

void write_block(byte_output& output, const void* data, std::size_t size) {
  std::fflush(stderr); // a failure to report a diagnostic is not a failure of the output
  if (size == 0 || output.failed)
    return;
  if (std::fwrite(data, 1, size, output.stream) != size)
    output.failed = true;
}

bool close_output(byte_output& output) {
  if (std::fflush(output.stream) != 0)
    output.failed = true;
  if (std::fclose(output.stream) != 0)
    output.failed = true;
  output.stream = nullptr;
  return !output.failed;
}

} // namespace sylvert::common
