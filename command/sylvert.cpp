// SPDX-License-Identifier: Apache-2.0
// sylvert: romanised Tibetan (or letter code) to Unicode Tibetan, from files or the
// standard input to the standard output, with the conventions of a Unix filter:
//
//     sylvert text.txt > text.bo.txt        # UTF-8, LF
//     sylvert --check *.txt                 # list the problems, status 1 if any
//
// Reports go to the error stream as FILE:LINE:COLUMN: MESSAGE, the form compilers use,
// so that an editor can jump to them.
#include "command/command_line.hpp"
#include "command/conversion_run.hpp"
#include "common/standard_streams.hpp"

#include <cstdio>

int main(int argc, char** argv) {
  sylvert::common::open_standard_descriptors();
  sylvert::command::settings settings;
  if (const int status = sylvert::command::parse_command_line(argc, argv, settings); status >= 0)
    return status;
  return sylvert::command::run(settings);
}
