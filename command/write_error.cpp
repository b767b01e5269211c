// SPDX-License-Identifier: Apache-2.0
#include "command/write_error.hpp"

#include "command/terminal_text.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sylvert::command {

// Turns a failed write into a message, and sends short texts to the standard output through the
// same report.
void report_write_error(const std::string& output, int error) {
  std::fprintf(stderr, "sylvert: %s: write error: %s\n",
               output.empty() ? "standard output" : shown_on_terminal(output).c_str(),
               std::strerror(error));
}

bool write_standard_output(std::string_view text) {
  // Cleared so that an older errno isn't reported; EIO stands in if the failure sets none.
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (!written)
    report_write_error({}, errno != 0 ? errno : EIO);
  return written;
}

} // namespace sylvert::command
