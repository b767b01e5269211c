// SPDX-License-Identifier: Apache-2.0
// A sink that feeds or finishes its own object is refused with std::logic_error before
// the object is touched: the call under way goes on, and the bytes are those of a run
// without the attempt.
#include "tests/library/library_support.hpp"
#include "tests/support/test_names.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sylvert::testing {
namespace {

enum class kind { normaliser, converter, pipeline, pipeline_on_two_threads, reverse };

struct reentry_case {
  const char* name;
  kind which;
  std::string text; // with a report, so that both sinks are called
};

void PrintTo(const reentry_case& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<conversion> make(kind which, output_sink output, diagnostic_sink diagnostics) {
  options settings{output_format::utf8_lf};
  switch (which) {
  case kind::normaliser:
    return std::make_unique<normaliser_stage>(output, diagnostics);
  case kind::converter:
    return std::make_unique<converter_stage>(output, diagnostics, settings);
  case kind::reverse:
    return std::make_unique<reverse_stage>(output, diagnostics, settings);
  case kind::pipeline_on_two_threads:
    settings.threads = 2;
    [[fallthrough]];
  default:
    return std::make_unique<pipeline>(output, diagnostics, settings);
  }
}

// Everything the object gives for the text, and how many calls from its sinks (or its
// source) were refused.
struct outcome {
  std::string everything;
  int refused = 0;
};

// Read through read_from when through_source, else fed; with reenter, every sink and the
// source try feed, read_from and finish on the object itself.
outcome run(const reentry_case& c, bool reenter, bool through_source) {
  outcome out;
  conversion* self = nullptr;
  const auto try_all = [&] {
    if (!reenter)
      return;
    for (int attempt = 0; attempt < 3; ++attempt) {
      try {
        if (attempt == 0)
          self->feed("ga\n");
        else if (attempt == 1)
          self->read_from([](char*, std::size_t) { return std::size_t{0}; });
        else
          self->finish();
      } catch (const std::logic_error&) {
        ++out.refused;
      }
    }
  };
  const std::unique_ptr<conversion> object = make(
      c.which,
      [&](std::string_view bytes) {
        out.everything += bytes;
        try_all();
      },
      [&](const diagnostic& d) {
        out.everything += "\n#" + std::string(d.message);
        try_all();
      });
  self = object.get();
  if (through_source) {
    bool given = false;
    object->read_from([&](char* buffer, std::size_t capacity) -> std::size_t {
      if (given)
        return 0;
      try_all(); // on the normaliser's thread, for the pipeline on two threads
      given = true;
      return c.text.copy(buffer, capacity);
    });
  } else {
    object->feed(c.text);
  }
  object->finish();
  return out;
}

class Reentry : public ::testing::TestWithParam<reentry_case> {};

TEST_P(Reentry, IsRefusedAndTheTextGoesOn) {
  for (const bool through_source : {false, true}) {
    const outcome plain = run(GetParam(), false, through_source);
    const outcome tried = run(GetParam(), true, through_source);
    ASSERT_NE(plain.everything.find('#'), std::string::npos) << "no report to try from";
    EXPECT_EQ(tried.everything, plain.everything) << through_source;
    EXPECT_GT(tried.refused, 0) << through_source;
    // Every attempt was refused: three from each call of a sink or the source.
    EXPECT_EQ(tried.refused % 3, 0) << through_source;
  }
}

// After a refusal the object takes its next text as usual.
TEST(Reentry, LeavesTheObjectUsable) {
  std::string out;
  conversion* self = nullptr;
  pipeline object(
      [&](std::string_view bytes) {
        out += bytes;
        EXPECT_THROW(self->feed("ga\n"), std::logic_error);
      },
      {}, {output_format::utf8_lf});
  self = &object;
  object.feed("ka\n");
  object.finish();
  object.feed("kha\n");
  object.finish();
  EXPECT_EQ(out, to_unicode("ka\nkha\n", {output_format::utf8_lf}).text);
}

INSTANTIATE_TEST_SUITE_P(EachObject, Reentry,
                         ::testing::Values(reentry_case{"the normaliser", kind::normaliser, "Ka\n"},
                                           reentry_case{"the converter", kind::converter, "kadz\n"},
                                           reentry_case{"the pipeline", kind::pipeline, "Kax\n"},
                                           reentry_case{"the pipeline on two threads",
                                                        kind::pipeline_on_two_threads, "Kax\n"},
                                           reentry_case{"the way back", kind::reverse,
                                                        "\xE0\xBD\x80\xE0\xBC\x84\n"}),
                         name_of_case());

} // namespace
} // namespace sylvert::testing
