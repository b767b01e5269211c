// SPDX-License-Identifier: Apache-2.0
// The reader of marked spans: which stretches are copied, which converted, and where a
// span left open stands.
#include "library/document_stretches.hpp"
#include "tests/support/test_names.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace sylvert::testing {
namespace {

struct span_case {
  const char* name;
  const char* text;
  const char* open;
  const char* close;
  bool keep_marks;
  // The stretches, each copied one as [bytes], each converted one as <bytes>.
  const char* stretches;
  long open_at; // the offset of the fault of a span left open, or -1
};

void PrintTo(const span_case& c, std::ostream* os) { *os << c.name; }

constexpr std::array span_cases{
    span_case{"no marks", "the verb", "{", "}", false, "[the verb]", -1},
    span_case{"one span", "past {bsgrubs} stem", "{", "}", false, "[past ]<bsgrubs>[ stem]", -1},
    span_case{"marks kept", "past {bsgrubs} stem", "{", "}", true, "[past {]<bsgrubs>[}][ stem]",
              -1},
    span_case{"spans side by side", "{ka}{ga}", "{", "}", false, "<ka><ga>", -1},
    span_case{"an empty span is nothing", "a{}b", "{", "}", false, "[a][b]", -1},
    span_case{"an empty span with its marks kept", "a{}b", "{", "}", true, "[a{][}][b]", -1},
    // Spans do not nest: the first close ends the span, the inner open is its text (and
    // the converter reports it as a brace); the second close is copied.
    span_case{"an open inside a span", "{ka {ga} nga}", "{", "}", false, "<ka {ga>[ nga}]", -1},
    span_case{"a span across lines", "x {sgrub\nthabs} y", "{", "}", false,
              "[x ]<sgrub\nthabs>[ y]", -1},
    span_case{"the same mark opens and closes", "a $ka$ b $ga$", "$", "$", false,
              "[a ]<ka>[ b ]<ga>", -1},
    span_case{"marks of several bytes", "see [[sgrub]] and «bsgrubs»", "[[", "]]", false,
              "[see ]<sgrub>[ and «bsgrubs»]", -1},
    span_case{"a close alone is text", "a } b {ka}", "{", "}", false, "[a } b ]<ka>", -1},
    // Nothing is lost: from the open mark on, the rest is copied.
    span_case{"a span left open", "{ka} and {ga nga", "{", "}", false, "<ka>[ and {ga nga]", 9},
    span_case{"a span left open with marks kept", "{ka} and {ga", "{", "}", true,
              "[{]<ka>[}][ and {ga]", 9},
};

class Spans : public ::testing::TestWithParam<span_case> {};

TEST_P(Spans, CopyTheTextAroundTheSpansAndConvertWhatTheyHold) {
  const span_case& c = GetParam();
  const std::string_view text = c.text;
  const library::document_reading reading =
      library::read_spans(text, c.open, c.close, c.keep_marks);
  std::string shown;
  for (const library::document_stretch& stretch : reading.stretches) {
    shown += stretch.converted ? '<' : '[';
    shown += text.substr(stretch.begin, stretch.end - stretch.begin);
    shown += stretch.converted ? '>' : ']';
  }
  EXPECT_EQ(shown, c.stretches);
  if (c.open_at < 0) {
    EXPECT_TRUE(reading.faults.empty());
  } else {
    ASSERT_EQ(reading.faults.size(), 1u);
    EXPECT_EQ(reading.faults[0].offset, static_cast<std::size_t>(c.open_at));
    EXPECT_FALSE(reading.faults[0].fatal);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Spans, ::testing::ValuesIn(span_cases), name_of_case());

} // namespace
} // namespace sylvert::testing
