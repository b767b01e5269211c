// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command's one message for an output that cannot be written, whatever writes it: a
// conversion, --help or --version.

#include <string>
#include <string_view>

namespace sylvert::command {

// Prints "sylvert: OUTPUT: write error: REASON" on the error stream, OUTPUT the name as
// given to -o (controls escaped), or "standard output" for an empty name.
void report_write_error(const std::string& output, int error);

// Writes text on the standard output and flushes it; reports a write that fails. Returns
// whether the whole text was written.
bool write_standard_output(std::string_view text);

} // namespace sylvert::command
