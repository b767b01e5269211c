// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the command must write for a file in UTF-16: the bytes of sylvert1 | sylvert3 where
// the text is ASCII. sylvert3 takes each byte from 0x80 up as a letter code, where the
// command reads the text as UTF-8; for such text, sylvert1's letter code converted so.

#include "tests/support/process.hpp"
#include "tests/support/utf8_letter_code.hpp"

#include <algorithm>
#include <string>

namespace sylvert::testing {

// The output of the two stages for the file name in dir, and their reports as the
// programs print them on their error streams.
inline run_result through_two_stages(const temp_dir& dir, const std::string& name = "in.txt") {
  const std::string text = read_file(dir.file(name));
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }))
    return run_shell(
        std::string(SYLVERT1) + " " + name + " stdout: | " + SYLVERT3 + " stdin: stdout:", "",
        dir.path());
  run_result stages = run_program(SYLVERT1, {name, "stdout:"}, "", dir.path());
  const utf8_conversion converted =
      convert_as_utf8(stages.out, converter::output_format::utf16le, true);
  stages.out = converted.text;
  for (const std::string& message : converted.messages)
    stages.err += message.ends_with('\n') ? message : message + "\n";
  return stages;
}

} // namespace sylvert::testing
