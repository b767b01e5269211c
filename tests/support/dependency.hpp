// SPDX-License-Identifier: Apache-2.0
#pragma once
// A test that needs something not installed (a Debian package, a tool) is skipped, and
// says what to install; in CI (CI=true), whose machine tools/install-dependencies has
// given everything, it fails instead, so that nothing is left out unnoticed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace sylvert::testing {

inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

} // namespace sylvert::testing

// Ends the test: a skip, or in CI a failure, with WHAT (what is missing and its package).
#define SYLVERT_SKIP_WITHOUT(what)                                                                 \
  do {                                                                                             \
    if (::sylvert::testing::in_ci())                                                               \
      GTEST_FAIL() << what << ", which CI installs (tools/install-dependencies)";                  \
    GTEST_SKIP() << what;                                                                          \
  } while (false)
