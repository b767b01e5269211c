#pragma once
// The command line shared by both programs: exactly two arguments, the input and the
// output, where an input beginning with "stdin:" and an output beginning with "stdout:"
// stand for the standard streams.

#include "common/checked_output.hpp"
#include "common/text_input.hpp"

namespace sylvert::common {

struct program {
  const char* name;        // "sylvert1" or "sylvert3", as it appears in messages
  const char* output_mode; // fopen mode of a named output file
  void (*convert)(text_input& input, byte_output& output);
};

// Checks the arguments, opens the streams, converts, closes the streams and returns the
// exit status: 0 for a complete run, 1 for a wrong command line, a file that cannot be
// opened, a read error or a write error.
int run_program(const program& prog, int argc, char** argv);

} // namespace sylvert::common
