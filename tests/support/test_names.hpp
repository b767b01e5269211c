// SPDX-License-Identifier: Apache-2.0
#pragma once
// GoogleTest names for cases that are described in words: "bad suffix after a syllable"
// becomes bad_suffix_after_a_syllable.

#include <cctype>
#include <string>
#include <string_view>

namespace sylvert::testing {

inline std::string test_name(std::string_view words) {
  std::string name;
  for (const char ch : words)
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

// For INSTANTIATE_TEST_SUITE_P over cases with a member name.
struct name_of_case {
  template <typename Info> std::string operator()(const Info& info) const {
    return test_name(info.param.name);
  }
};

} // namespace sylvert::testing
