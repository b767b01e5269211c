// SPDX-License-Identifier: Apache-2.0
#pragma once
// Files too big to keep in a test: described as runs of repeated pieces, written at test
// time and compared against what a program wrote without reading either into memory.

#include <cstddef>
#include <string>
#include <vector>

namespace sylvert::testing {

// count copies of bytes, one after another.
struct repeated {
  std::string bytes;
  std::size_t count = 1;
};
using file_pattern = std::vector<repeated>;

std::size_t pattern_size(const file_pattern& pattern);

void write_pattern(const std::string& path, const file_pattern& pattern);

// Empty when the file holds exactly the pattern; otherwise where and how it differs.
std::string compare_with_pattern(const std::string& path, const file_pattern& pattern);

// True when the environment asks for the short form of long test loops
// (SYLVERT_SHORT_TESTS=1, set for the sanitizer build).
bool short_tests();

} // namespace sylvert::testing
