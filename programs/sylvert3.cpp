// SPDX-License-Identifier: Apache-2.0
// sylvert3: letter-code text to UTF-16LE Tibetan.
#include "programs/program_entry.hpp"

#include <sylvert/sylvert.hpp>

int main(int argc, char** argv) {
  return sylvert::programs::run_program(
      {"sylvert3", "wb", &sylvert::programs::run_stage<sylvert::converter_stage>}, argc, argv);
}
