// SPDX-License-Identifier: Apache-2.0
#pragma once
// Drives normalise_step the way a caller does, collecting its results and the reports a
// caller makes of them.

#include "normaliser/conversion_rules.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace sylvert::testing {

// The report of the step at text[0] that gave replacement: the capital it lowered, or
// nothing.
inline std::string report_of_step(const char* text,
                                  const normaliser::replacement_buffer& replacement) {
  if (!replacement.lowered_capital)
    return {};
  std::string report(normaliser::capital_report);
  report[0] = text[0];
  return report;
}

struct step_outcome {
  std::size_t consumed = 0;
  std::string replacement;
  bool lowered_capital = false;
  std::string reports;
};

// One step at the start of text, which holds the rest of the line.
inline step_outcome run_step(std::string_view text) {
  static normaliser::replacement_buffer replacement;
  step_outcome outcome;
  outcome.consumed = normaliser::normalise_step(text.data(), text.size(), replacement);
  outcome.replacement = std::string(replacement.view());
  outcome.lowered_capital = replacement.lowered_capital;
  outcome.reports = report_of_step(text.data(), replacement);
  return outcome;
}

struct stepped_text {
  std::string letter_code;
  std::string reports;
};

// Steps from the first byte of text to its end, joining the replacements: the plain path
// that the streaming driver is compared with. check, if given, sees the count each step
// consumed and the number of bytes that were left.
inline stepped_text
normalise_by_steps(std::string_view text,
                   const std::function<void(std::size_t consumed, std::size_t left)>& check = {}) {
  static normaliser::replacement_buffer replacement;
  stepped_text result;
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t left = text.size() - position;
    const std::size_t consumed =
        normaliser::normalise_step(text.data() + position, left, replacement);
    if (check)
      check(consumed, left);
    result.letter_code += replacement.view();
    result.reports += report_of_step(text.data() + position, replacement);
    position += consumed;
  }
  return result;
}

} // namespace sylvert::testing
