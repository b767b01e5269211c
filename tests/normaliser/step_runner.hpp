#pragma once
// Drives normalise_step the way a caller does, collecting its results and its reports.

#include "normaliser/conversion_rules.hpp"
#include "tests/support/error_capture.hpp"

#include <functional>
#include <string>

namespace sylvert::testing {

struct step_outcome {
  std::size_t consumed = 0;
  std::string replacement;
  std::string reports;
  std::string text_after; // the text as the step left it
};

// One step at the start of text, which holds the rest of the line.
inline step_outcome run_step(std::string text) {
  static normaliser::replacement_buffer replacement;
  step_outcome outcome;
  error_capture errors;
  outcome.consumed = normaliser::normalise_step(text.data(), text.size(), replacement);
  outcome.reports = errors.text();
  outcome.replacement = std::string(replacement.view());
  outcome.text_after = text;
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
normalise_by_steps(std::string text,
                   const std::function<void(std::size_t consumed, std::size_t left)>& check = {}) {
  static normaliser::replacement_buffer replacement;
  stepped_text result;
  error_capture errors;
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t left = text.size() - position;
    const std::size_t consumed =
        normaliser::normalise_step(text.data() + position, left, replacement);
    if (check)
      check(consumed, left);
    position += consumed;
    result.letter_code += replacement.view();
  }
  result.reports = errors.text();
  return result;
}

} // namespace sylvert::testing
