/*
 * Runs a callable while an error_capture is alive and returns the text that object gathered.
 */
#include "tests/robustness/hostile_cases.hpp"

#include "tests/support/error_capture.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace sylvert::testing {

std::string capture_errors(const std::function<void()>& body) {
  error_capture errors;
  body();
  return errors.text();
}

} // namespace sylvert::testing
