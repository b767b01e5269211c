// SPDX-License-Identifier: Apache-2.0
// sylvert1: romanised Tibetan to letter-code text.
#include "programs/program_entry.hpp"

#include <sylvert/sylvert.hpp>

int main(int argc, char** argv) {
  return sylvert::programs::run_program(
      {"sylvert1", "w", &sylvert::programs::run_stage<sylvert::normaliser_stage>}, argc, argv);
}
