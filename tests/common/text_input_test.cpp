#include "common/text_input.hpp"

#include "tests/support/bytes.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace sylvert::common {
namespace {

// Reads all of bytes through read_text, at most limit bytes per read.
std::string read_all(const std::string& bytes, std::size_t limit, bool* failed = nullptr) {
  std::FILE* stream = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::rewind(stream);
  text_input input;
  input.stream = stream;
  input.read_limit = limit;
  std::string text;
  char buffer[4096];
  while (const std::size_t got = read_text(input, buffer, sizeof buffer))
    text.append(buffer, got);
  if (failed != nullptr)
    *failed = input.failed;
  std::fclose(stream);
  return text;
}

struct text_case {
  const char* name;
  std::string raw;
  std::string text;
};

void PrintTo(const text_case& c, std::ostream* os) { *os << c.name; }

class TextInput : public ::testing::TestWithParam<text_case> {};

// Every case must read the same whatever the size of the reads, so that a CR LF pair
// split across two reads is still one line end.
TEST_P(TextInput, ReadsAsTextModeAtEveryReadSize) {
  const text_case& c = GetParam();
  for (const std::size_t limit : {2, 3, 4, 5, 7, 4096}) {
    EXPECT_EQ(testing::hex(read_all(c.raw, limit)), testing::hex(c.text)) << "reads of " << limit;
  }
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(Cases, TextInput,
                         ::testing::Values(text_case{"empty", "", ""},
                                           text_case{"lf", "ka\nga\n", "ka\nga\n"},
                                           text_case{"crlf", "ka\r\nga\r\n", "ka\nga\n"},
                                           text_case{"lone_cr_stays", "ka\rga\r", "ka\rga\r"},
                                           text_case{"cr_cr_lf_keeps_one", "ka\r\r\n", "ka\r\n"},
                                           text_case{"crlf_runs", "\r\n\r\n\r\r\n\n", "\n\n\r\n\n"},
                                           text_case{"sub_ends_input", "ka\x1Aga\n", "ka"},
                                           text_case{"cr_before_sub_stays", "ka\r\x1A\n", "ka\r"},
                                           text_case{"nul_is_a_byte", "k\0a\r\n"s, "k\0a\n"s},
                                           text_case{"high_bytes", "\x80\xFF\r\n", "\x80\xFF\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextInput, ReportsAReadErrorAsAFailureNotAnEnd) {
  std::FILE* directory = std::fopen(".", "r");
  ASSERT_NE(directory, nullptr);
  text_input input;
  input.stream = directory;
  char buffer[16];
  EXPECT_EQ(read_text(input, buffer, sizeof buffer), 0u);
  EXPECT_TRUE(input.failed);
  std::fclose(directory);
}

} // namespace
} // namespace sylvert::common
