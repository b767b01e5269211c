// SPDX-License-Identifier: Apache-2.0
// at_simd_level LEVEL PROGRAM [ARGUMENT]...: runs PROGRAM with SYLVERT_SIMD=LEVEL, so that
// it and every program it starts use the forms of that level; exits 77 (skipped) when this
// processor does not run LEVEL, where the level would fall back to a lower one that its own
// run covers.
#include "common/simd_level.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
  using sylvert::common::processor_simd_level;
  using sylvert::common::simd_level_name;
  if (argc < 3) {
    std::fputs("usage: at_simd_level LEVEL PROGRAM [ARGUMENT]...\n", stderr);
    return 2;
  }
  const std::optional<sylvert::common::simd_level> level =
      sylvert::common::simd_ceiling_named(argv[1]);
  if (!level || simd_level_name(*level) != argv[1]) {
    std::fprintf(stderr, "at_simd_level: %s is not a level of its own\n", argv[1]);
    return 2;
  }
  if (*level > processor_simd_level()) {
    std::printf("SKIPPED: this processor runs no %s forms (its level is %s)\n", argv[1],
                std::string(simd_level_name(processor_simd_level())).c_str());
    return 77;
  }
  if (setenv("SYLVERT_SIMD", argv[1], 1) != 0) {
    std::perror("at_simd_level: setenv");
    return 2;
  }
  execv(argv[2], argv + 2);
  std::perror("at_simd_level: execv");
  return 2;
}
