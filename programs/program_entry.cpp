// SPDX-License-Identifier: Apache-2.0
#include "programs/program_entry.hpp"

#include "common/file_identity.hpp"
#include "common/prefix_compare.hpp"
#include "common/standard_streams.hpp"

#include <array>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace sylvert::programs {

namespace {

// Diagnostics can be many (one per illegal syllable); an unbuffered error stream would
// make a system call for each of their pieces.
std::array<char, 1 << 16> error_stream_buffer;

// Reports on standard output, unlike the errors after conversion, and gives 1 so that the caller
// can return the call itself as its exit status.
int fail_to_open(const program& prog, const char* name) {
  std::printf("%s can't open %s\n", prog.name, name);
  return 1;
}

} // namespace

int run_program(const program& prog, int argc, char** argv) {
  common::open_standard_descriptors();
  if (argc != 3) {
    std::printf("%s: wrong number of arguments", prog.name);
    return 1;
  }
  const char* input_name = argv[1];
  const char* output_name = argv[2];

  common::text_input input;
  input.stream = common::begins_with(input_name, "stdin:") ? stdin : std::fopen(input_name, "r");
  if (input.stream == nullptr)
    return fail_to_open(prog, input_name);

  const bool to_stdout = common::begins_with(output_name, "stdout:");
  if (to_stdout ? common::open_on_same_file(input.stream, STDOUT_FILENO)
                : common::names_open_file(input.stream, output_name)) {
    // A standard output that is the input would take the message too, and grow the input
    // with it: then it goes to the error stream.
    std::fprintf(to_stdout ? stderr : stdout, "%s: input and output are the same file\n",
                 prog.name);
    return 1;
  }
  common::byte_output output;
  output.stream = to_stdout ? stdout : std::fopen(output_name, prog.output_mode);
  if (output.stream == nullptr)
    return fail_to_open(prog, output_name);

  std::setvbuf(stderr, error_stream_buffer.data(), _IOFBF, error_stream_buffer.size());
  prog.convert(input, output);

  std::fclose(input.stream);
  const bool written = common::close_output(output);
  int status = 0;
  if (input.failed) {
    std::fprintf(stderr, "%s can't read %s\n", prog.name, input_name);
    status = 1;
  }
  if (!written) {
    std::fprintf(stderr, "%s can't write %s\n", prog.name, output_name);
    status = 1;
  }
  std::fflush(stderr);
  return status;
}

} // namespace sylvert::programs
