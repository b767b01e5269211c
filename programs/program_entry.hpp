// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command line shared by both programs: exactly two arguments, the input and the
// output, where an input beginning with "stdin:" and an output beginning with "stdout:"
// stand for the standard streams.

#include "common/checked_output.hpp"
#include "common/text_input.hpp"
#include "programs/writing_thread.hpp"

#include <cstdio>
#include <string_view>

namespace sylvert::programs {

struct program {
  const char* name;        // "sylvert1" or "sylvert3", as it appears in messages
  const char* output_mode; // fopen mode of a named output file
  void (*convert)(common::text_input& input, common::byte_output& output);
};

// Checks the arguments, opens the streams, converts, closes the streams and returns the
// exit status: 0 for a complete run, 1 for a wrong command line, a file that cannot be
// opened, an output that is the input, a read error or a write error.
int run_program(const program& prog, int argc, char** argv);

// Runs one of the library's stages over the input: its text read straight into the
// stage's buffer, its output written block by block and its reports printed on the error
// stream ahead of their block, in the frame that the programs have always given them, both
// on the writing thread while the next block is converted.
template <typename Stage> void run_stage(common::text_input& input, common::byte_output& output) {
  writing_thread writer(output);
  Stage stage([&](std::string_view bytes) { writer.write(bytes); },
              [&](const auto& report) {
                // sylvert::frame_of, found by the kind's namespace where a program makes the
                // stage.
                const auto frame = frame_of(report.kind);
                for (const std::string_view part : {frame.before, report.message, frame.after})
                  writer.report(part);
              });
  stage.read_from([&](char* buffer, std::size_t capacity) {
    return common::read_bytes(input, buffer, capacity);
  });
  stage.finish();
  writer.finish();
}

} // namespace sylvert::programs
