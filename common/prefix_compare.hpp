// SPDX-License-Identifier: Apache-2.0
#pragma once
// The prefix compare shared by both programs: a text matches a pattern when its first
// bytes, as many as the pattern has, equal the pattern byte for byte (case-sensitive);
// whatever follows is ignored, so "stdin:anything" selects the standard input.

#include <string_view>

namespace sylvert::common {

constexpr bool begins_with(std::string_view text, std::string_view pattern) noexcept {
  return text.starts_with(pattern);
}

} // namespace sylvert::common
