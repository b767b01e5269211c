// SPDX-License-Identifier: Apache-2.0
// A UTF-8 byte-order mark at the start of the input is no text, for both programs.
#include "tests/support/bytes.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

namespace sylvert::testing {
namespace {

struct program_under_test {
  std::string name;
  std::string path;
  std::string bom_input;  // a byte-order mark, then "ka"
  std::string bom_output; // what the program writes for it
};

void PrintTo(const program_under_test& p, std::ostream* os) { *os << p.name; }

const std::vector<program_under_test>& programs() {
  static const std::vector<program_under_test> all = {
      {"sylvert1", SYLVERT1,
       "\xEF\xBB\xBF"
       "ka kha\n",
       "ka/Ka\n"},
      {"sylvert3", SYLVERT3,
       "\xEF\xBB\xBF"
       "ka/Ka\n",
       converted(u"\u0F40\u0F0B\u0F41\u0F0B\r\n")},
  };
  return all;
}

class ByteOrderMark : public ::testing::TestWithParam<program_under_test> {};

TEST_P(ByteOrderMark, AtTheStartIsSkipped) {
  const program_under_test& p = GetParam();
  temp_dir dir;
  write_file(dir.file("in.txt"), p.bom_input);
  const run_result r = run_program(p.path, {"in.txt", "out.bin"}, "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(hex(read_file(dir.file("out.bin"))), hex(p.bom_output));
  // Through the standard input too.
  const run_result piped = run_program(p.path, {"stdin:", "stdout:"}, p.bom_input, dir.path());
  EXPECT_EQ(hex(piped.out), hex(p.bom_output));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ByteOrderMark, ::testing::ValuesIn(programs()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace sylvert::testing
