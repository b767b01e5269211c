// SPDX-License-Identifier: Apache-2.0
// What both programs do about their own files and streams: an output that is the input is
// refused before anything is written, a closed standard stream is never mistaken for a
// file, and a UTF-8 byte-order mark at the start of the input is no text.
#include "tests/support/bytes.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace sylvert::testing {
namespace {

struct program_under_test {
  std::string name;
  std::string path;
  std::string bom_input;    // a byte-order mark, then "ka"
  std::string bom_output;   // what the program writes for it
  std::string empty_output; // what it writes for no input
};

void PrintTo(const program_under_test& p, std::ostream* os) { *os << p.name; }

const std::vector<program_under_test>& programs() {
  static const std::vector<program_under_test> all = {
      {"sylvert1", SYLVERT1,
       "\xEF\xBB\xBF"
       "ka kha\n",
       "ka/Ka\n", ""},
      {"sylvert3", SYLVERT3,
       "\xEF\xBB\xBF"
       "ka/Ka\n",
       converted(u"\u0F40\u0F0B\u0F41\u0F0B\r\n"), "\xFF\xFE"},
  };
  return all;
}

class Programs : public ::testing::TestWithParam<program_under_test> {};

TEST_P(Programs, RefuseAnOutputThatIsTheInput) {
  const program_under_test& p = GetParam();
  temp_dir dir;
  const std::string text = "bkra shis/\n";
  write_file(dir.file("text.txt"), text);
  ASSERT_EQ(symlink("text.txt", dir.file("link.txt").c_str()), 0);
  const std::string refusal = p.name + ": input and output are the same file\n";
  const struct {
    const char* how;
    std::vector<std::string> args;
    std::string input;
  } ways[] = {
      {"the same name", {"text.txt", "text.txt"}, ""},
      {"another path to it", {"text.txt", "./text.txt"}, ""},
      {"a symbolic link to it", {"text.txt", "link.txt"}, ""},
  };
  for (const auto& way : ways) {
    const run_result r = run_program(p.path, way.args, way.input, dir.path());
    EXPECT_EQ(r.out, refusal) << way.how;
    EXPECT_EQ(r.err, "") << way.how;
    EXPECT_EQ(r.status, 1) << way.how;
    EXPECT_EQ(read_file(dir.file("text.txt")), text) << way.how;
  }
  // The standard input is the file to be written.
  const run_result r = run_shell(p.path + " stdin: text.txt < text.txt", "", dir.path());
  EXPECT_EQ(r.out, refusal);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(dir.file("text.txt")), text);
}

TEST_P(Programs, OpenNoFileOnAClosedStandardStream) {
  const program_under_test& p = GetParam();
  temp_dir dir;
  write_file(dir.file("in.txt"), p.bom_input);
  // The standard input closed: reading it fails as a read error, and the output file is
  // written with what was converted (nothing), not read.
  run_result r = run_shell(p.path + " stdin: out.bin 0<&-", "", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, p.name + " can't read stdin:\n");
  EXPECT_EQ(hex(read_file(dir.file("out.bin"))), hex(p.empty_output));
  // The standard output or error closed: the output file still gets all of the text.
  // Written to the closed standard output, the text is a write error.
  r = run_shell(p.path + " in.txt stdout: 1>&-", "", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, p.name + " can't write stdout:\n");
  for (const char* closed : {" 1>&-", " 2>&-"}) {
    r = run_shell(p.path + " in.txt out.bin" + closed, "", dir.path());
    EXPECT_EQ(r.status, 0) << closed;
    EXPECT_EQ(hex(read_file(dir.file("out.bin"))), hex(p.bom_output)) << closed;
  }
}

TEST_P(Programs, SkipAByteOrderMarkAtTheStart) {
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

INSTANTIATE_TEST_SUITE_P(Both, Programs, ::testing::ValuesIn(programs()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace sylvert::testing
