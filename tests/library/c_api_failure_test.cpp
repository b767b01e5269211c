// SPDX-License-Identifier: Apache-2.0
// The C interface from C++: a callback that throws fails its handle for good. The call
// returns the failure, and so does every later feed and finish, without calling a
// callback again.
#include "tests/support/test_names.hpp"

#include <sylvert/sylvert.h>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace sylvert::testing {
namespace {

struct failure_case {
  const char* name;
  int conversion;
  unsigned threads;
  std::string text;
  bool in_report;        // the report callback throws, else the write callback
  bool out_of_memory;    // std::bad_alloc, else std::runtime_error
  sylvert_status status; // what the failing call and every later one return
};

void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }

struct throwing_callbacks {
  const failure_case* test;
  int calls = 0;

  void fail() {
    ++calls;
    if (test->out_of_memory)
      throw std::bad_alloc();
    throw std::runtime_error("the caller's own failure");
  }
  static void write(void* user, const char*, std::size_t) {
    auto& self = *static_cast<throwing_callbacks*>(user);
    if (self.test->in_report)
      ++self.calls;
    else
      self.fail();
  }
  static void report(void* user, const sylvert_diagnostic*) {
    auto& self = *static_cast<throwing_callbacks*>(user);
    if (self.test->in_report)
      self.fail();
    else
      ++self.calls;
  }
};

class CallbackFailure : public ::testing::TestWithParam<failure_case> {};

TEST_P(CallbackFailure, SticksForLaterCalls) {
  const failure_case& c = GetParam();
  throwing_callbacks callbacks{&c};
  sylvert_options options = sylvert_default_options();
  options.format = SYLVERT_UTF8_LF;
  options.threads = c.threads;
  sylvert_handle* handle = sylvert_create(c.conversion, &options, &throwing_callbacks::write,
                                          &throwing_callbacks::report, &callbacks);
  ASSERT_NE(handle, nullptr);
  // The text is fed until a callback fails: at the latest when it is finished.
  sylvert_status failed = sylvert_feed(handle, c.text.data(), c.text.size());
  if (failed == SYLVERT_OK)
    failed = sylvert_finish(handle);
  EXPECT_EQ(failed, c.status);
  const int calls = callbacks.calls;
  EXPECT_GT(calls, 0);
  for (int again = 0; again < 2; ++again) {
    EXPECT_EQ(sylvert_feed(handle, c.text.data(), c.text.size()), c.status);
    EXPECT_EQ(sylvert_feed(handle, nullptr, 0), c.status);
    EXPECT_EQ(sylvert_finish(handle), c.status);
  }
  EXPECT_EQ(callbacks.calls, calls) << "a callback was called after the failure";
  sylvert_free(handle);
}

// A text long enough that the pipeline's normaliser, on a thread of its own, is blocks
// ahead when the converter's callback fails.
std::string long_text(std::string_view line) {
  std::string text;
  while (text.size() < 200000)
    text += line;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    CApi, CallbackFailure,
    ::testing::Values(failure_case{"pipeline, write", SYLVERT_PIPELINE, 1, "ka\n", false, false,
                                   SYLVERT_CALLBACK_FAILED},
                      failure_case{"pipeline, report", SYLVERT_PIPELINE, 1, "kax Ka\n", true, false,
                                   SYLVERT_CALLBACK_FAILED},
                      failure_case{"pipeline, write, no memory", SYLVERT_PIPELINE, 1, "ka\n", false,
                                   true, SYLVERT_OUT_OF_MEMORY},
                      failure_case{"two threads, write", SYLVERT_PIPELINE, 2,
                                   long_text("bsgrubs kax sangs rgyas/\n"), false, false,
                                   SYLVERT_CALLBACK_FAILED},
                      failure_case{"two threads, report", SYLVERT_PIPELINE, 2,
                                   long_text("bsgrubs kax Kha/\n"), true, false,
                                   SYLVERT_CALLBACK_FAILED},
                      failure_case{"normaliser, report", SYLVERT_NORMALISER, 1, "Ka\n", true, false,
                                   SYLVERT_CALLBACK_FAILED},
                      failure_case{"converter, write", SYLVERT_CONVERTER, 1, "ka,\n", false, false,
                                   SYLVERT_CALLBACK_FAILED},
                      failure_case{"way back, report, no memory", SYLVERT_REVERSE, 1,
                                   "\xE0\xBD\x80\xE0\xBC\x84\n", true, true,
                                   SYLVERT_OUT_OF_MEMORY}),
    name_of_case());

} // namespace
} // namespace sylvert::testing
