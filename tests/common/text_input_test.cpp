// SPDX-License-Identifier: Apache-2.0
#include "common/text_filter.hpp"
#include "common/text_input.hpp"

#include "tests/support/bytes.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace sylvert::common {
namespace {

// Filters all of bytes as it comes in chunks of chunk bytes: each chunk is placed after
// the bytes the filter held back from the one before, and the held bytes of the last are
// filtered once the text has ended.
std::string filter_all(const std::string& bytes, std::size_t chunk) {
  text_filter filter;
  std::vector<char> buffer(most_held_bytes + chunk);
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    const std::size_t held = restore_held(filter, buffer.data());
    const std::string piece = bytes.substr(at, chunk);
    piece.copy(buffer.data() + held, piece.size());
    text.append(buffer.data(), filter_text(filter, buffer.data(), held + piece.size(), false));
  }
  const std::size_t held = restore_held(filter, buffer.data());
  text.append(buffer.data(), filter_text(filter, buffer.data(), held, true));
  return text;
}

struct text_case {
  const char* name;
  std::string raw;
  std::string text;
};

void PrintTo(const text_case& c, std::ostream* os) { *os << c.name; }

class TextFilter : public ::testing::TestWithParam<text_case> {};

// Every case must filter the same whatever the size of the chunks, so that a CR LF pair
// or a byte-order mark split across two chunks is still seen as one.
TEST_P(TextFilter, FiltersAsTextModeAtEveryChunkSize) {
  const text_case& c = GetParam();
  for (const std::size_t chunk : {1, 2, 3, 4, 5, 7, 4096}) {
    EXPECT_EQ(testing::hex(filter_all(c.raw, chunk)), testing::hex(c.text))
        << "chunks of " << chunk;
  }
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFilter,
    ::testing::Values(text_case{"empty", "", ""}, text_case{"lf", "ka\nga\n", "ka\nga\n"},
                      text_case{"crlf", "ka\r\nga\r\n", "ka\nga\n"},
                      text_case{"lone_cr_stays", "ka\rga\r", "ka\rga\r"},
                      text_case{"cr_cr_lf_keeps_one", "ka\r\r\n", "ka\r\n"},
                      text_case{"crlf_runs", "\r\n\r\n\r\r\n\n", "\n\n\r\n\n"},
                      text_case{"sub_ends_input", "ka\x1Aga\n", "ka"},
                      text_case{"cr_before_sub_stays", "ka\r\x1A\n", "ka\r"},
                      text_case{"nul_is_a_byte", "k\0a\r\n"s, "k\0a\n"s},
                      text_case{"high_bytes", "\x80\xFF\r\n", "\x80\xFF\n"},
                      // chunks of 1 and 2 bytes split the byte-order mark
                      text_case{"bom_at_start_skipped", "\xEF\xBB\xBFka\n", "ka\n"},
                      text_case{"bom_alone_skipped", "\xEF\xBB\xBF", ""},
                      text_case{"bom_not_at_start_kept", "ka\xEF\xBB\xBF", "ka\xEF\xBB\xBF"},
                      text_case{"second_bom_kept", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},
                      text_case{"bom_start_alone_at_end_kept", "\xEF\xBB", "\xEF\xBB"},
                      text_case{"bom_start_before_text_kept", "\xEF\xBBka", "\xEF\xBBka"},
                      text_case{"bom_then_crlf", "\xEF\xBB\xBF\r\nka\r\n", "\nka\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextInput, ReportsAReadErrorAsAFailureNotAnEnd) {
  std::FILE* directory = std::fopen(".", "r");
  ASSERT_NE(directory, nullptr);
  text_input input;
  input.stream = directory;
  char buffer[16];
  EXPECT_EQ(read_bytes(input, buffer, sizeof buffer), 0u);
  EXPECT_TRUE(input.failed);
  std::fclose(directory);
}

} // namespace
} // namespace sylvert::common
