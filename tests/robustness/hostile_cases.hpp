// SPDX-License-Identifier: Apache-2.0
#pragma once
// The hostile inputs of each program, with the exact output and error stream they must
// give, and each program's plain in-memory path for inputs whose output is not written
// out by hand (random binary).

#include "tests/robustness/hostile_files.hpp"
#include "tests/support/process.hpp"
#include "tests/support/text_mode.hpp"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sylvert::testing {

struct hostile_case {
  std::string name;
  file_pattern input;
  file_pattern output; // the whole output file
  std::string err;
};

inline void PrintTo(const hostile_case& c, std::ostream* os) { *os << c.name; }

struct hostile_program {
  std::string name; // as in the program's messages
  std::string path;
  std::vector<hostile_case> (*cases)();
  // The output and error stream for bytes, by the plain reference of tests/support, which
  // takes the whole text in memory as a read as text gives it.
  run_result (*convert_in_memory)(std::string_view bytes);
};

inline void PrintTo(const hostile_program* p, std::ostream* os) { *os << p->name; }

const hostile_program& sylvert3();
const hostile_program& sylvert1();

} // namespace sylvert::testing
