// SPDX-License-Identifier: Apache-2.0
// The failures of files and streams that both programs meet alike, as one table run over
// both: a full device, an input that is a folder, an output in a missing folder, a closed
// or broken standard output, an output that is the input. What was converted before a
// failure stays written, and no failure is mistaken for success.

#include "tests/support/bytes.hpp"
#include "tests/support/process.hpp"
#include "tests/support/test_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace sylvert::testing {
namespace {

struct program_under_test {
  std::string name; // as in the program's messages
  std::string path;
  std::string text;   // a short input that is converted without a report
  std::string header; // what every output begins with
  std::string large;  // half a megabyte or more of ordinary text
};

// 65,536 copies of a syllable and its end, then a line feed: one line that is read and
// written in many blocks.
std::string one_long_line_of(std::string_view syllable) {
  std::string text;
  for (int i = 0; i < 65'536; ++i)
    text += syllable;
  return text + "\n";
}

const program_under_test& sylvert1() {
  static const program_under_test program{"sylvert1", SYLVERT1, "ka\n", "",
                                          one_long_line_of("sangs rgyas/ ")};
  return program;
}

const program_under_test& sylvert3() {
  static const program_under_test program{"sylvert3", SYLVERT3, "ka\n", "\xFF\xFE",
                                          one_long_line_of("bsgrubs/")};
  return program;
}

void PrintTo(const program_under_test* p, std::ostream* os) { *os << p->name; }

// What the file that the program was told to write must hold afterwards.
enum class written { unchecked, nothing, empty, header, input_unchanged, whole_text };

// A failure: a bash command run in a folder that holds "small" (the program's short text),
// "large", the empty folder "folder" and the symbolic link "link" to "small"; "$0" is the
// program. In the expected streams, "%" stands for the program's name.
struct failure_case {
  const char* name;
  std::string command;
  int status;
  std::string out;
  std::string err;
  const char* file = nullptr; // the file the program was told to write
  written contents = written::unchecked;
};

// The text with each "%" replaced by the program's name.
std::string with_name(std::string text, const program_under_test& program) {
  for (std::size_t at = text.find('%'); at != std::string::npos;
       at = text.find('%', at + program.name.size()))
    text.replace(at, 1, program.name);
  return text;
}

const std::string refusal = "%: input and output are the same file\n";

const failure_case failures[] = {
    {"full device", R"("$0" small /dev/full)", 1, "", "% can't write /dev/full\n"},
    // With a megabyte the writes fail in the middle of the run, not only at its end.
    {"full device in the middle of a large output", R"("$0" large /dev/full)", 1, "",
     "% can't write /dev/full\n"},
    {"standard output on a full device", R"("$0" small stdout: >/dev/full)", 1, "",
     "% can't write stdout:\n"},
    {"large output to a full standard output", R"("$0" large stdout: >/dev/full)", 1, "",
     "% can't write stdout:\n"},
    {"closed standard output", R"("$0" small stdout: >&-)", 1, "", "% can't write stdout:\n"},
    {"large output to a closed standard output", R"("$0" large stdout: >&-)", 1, "",
     "% can't write stdout:\n"},
    // When the reader of the pipe goes away, SIGPIPE would end the program; with the signal
    // ignored the program sees the failed write itself.
    {"reader of the output gone, SIGPIPE ignored",
     R"(trap '' PIPE; "$0" large stdout: | head -c 10 >/dev/null; exit ${PIPESTATUS[0]})", 1, "",
     "% can't write stdout:\n"},
    {"reader of the output gone", R"("$0" large stdout: | head -c 10 >/dev/null
                                     [[ ${PIPESTATUS[0]} -ne 0 ]])",
     0, "", ""},
    {"input that is a folder", R"("$0" folder out)", 1, "", "% can't read folder\n", "out",
     written::header},
    {"input that is the current folder", R"("$0" . out)", 1, "", "% can't read .\n", "out",
     written::header},
    {"output in a missing folder", R"("$0" small missing/out)", 1, "% can't open missing/out\n", "",
     "missing", written::nothing},
    {"output in a missing folder path", R"("$0" small no/such/out)", 1,
     "% can't open no/such/out\n", "", "no", written::nothing},
    // The standard input closed: reading it fails as a read error, and the output file is
    // written with what was converted (nothing).
    {"closed standard input", R"("$0" stdin: out 0<&-)", 1, "", "% can't read stdin:\n", "out",
     written::header},
    // The standard output or error closed while a file is written: the file gets the text,
    // and no closed stream is taken for a file.
    {"closed standard output while writing a file", R"("$0" small out >&-)", 0, "", "", "out",
     written::whole_text},
    {"closed standard error while writing a file", R"("$0" small out 2>&-)", 0, "", "", "out",
     written::whole_text},
    // An output that is the input is refused before anything is written.
    {"output that is the input", R"("$0" small small)", 1, refusal, "", "small",
     written::input_unchanged},
    {"output that is the input by another path", R"("$0" small ./small)", 1, refusal, "", "small",
     written::input_unchanged},
    {"output that is a link to the input", R"("$0" small link)", 1, refusal, "", "small",
     written::input_unchanged},
    {"output that is the standard input's file", R"("$0" stdin: small < small)", 1, refusal, "",
     "small", written::input_unchanged},
    // So is a standard output that is the input, appended to or emptied by the shell: the
    // program would read what it writes and grow the file until the disk is full. The
    // message goes to the error stream, not into the input.
    {"standard output appended to the input", R"("$0" small stdout: >>small)", 1, "", refusal,
     "small", written::input_unchanged},
    {"standard output appended to the standard input's file",
     R"("$0" stdin: stdout: <small >>small)", 1, "", refusal, "small", written::input_unchanged},
    {"standard output appended to a link to the input", R"("$0" small stdout: >>link)", 1, "",
     refusal, "small", written::input_unchanged},
    {"standard output that is the input", R"("$0" small stdout: >small)", 1, "", refusal, "small",
     written::empty},
    // Only a regular file is ever the input: /dev/null read and written is no refusal.
    {"the null device as input and standard output", R"("$0" /dev/null stdout: >/dev/null)", 0, "",
     ""},
};

void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }

class Failure
    : public ::testing::TestWithParam<std::tuple<const program_under_test*, failure_case>> {
protected:
  temp_dir dir;
};

TEST_P(Failure, MessageAndStatus) {
  const program_under_test& program = *std::get<0>(GetParam());
  const failure_case& c = std::get<1>(GetParam());
  write_file(dir.file("small"), program.text);
  write_file(dir.file("large"), program.large);
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
  ASSERT_EQ(symlink("small", dir.file("link").c_str()), 0);

  const run_result r = run_program("/bin/bash", {"-c", c.command, program.path}, "", dir.path());
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, with_name(c.out, program));
  EXPECT_EQ(r.err, with_name(c.err, program));
  const std::string file = c.file == nullptr ? "" : dir.file(c.file);
  switch (c.contents) {
  case written::unchecked:
    break;
  case written::nothing:
    EXPECT_FALSE(file_exists(file));
    break;
  case written::empty:
    EXPECT_EQ(hex(read_file(file)), "");
    break;
  case written::header:
    EXPECT_EQ(hex(read_file(file)), hex(program.header));
    break;
  case written::input_unchanged:
    EXPECT_EQ(read_file(file), program.text);
    break;
  case written::whole_text:
    EXPECT_EQ(hex(read_file(file)),
              hex(run_program(program.path, {"small", "stdout:"}, "", dir.path()).out));
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Failure,
                         ::testing::Combine(::testing::Values(&sylvert1(), &sylvert3()),
                                            ::testing::ValuesIn(failures)),
                         [](const auto& info) {
                           return std::get<0>(info.param)->name + "_" +
                                  test_name(std::get<1>(info.param).name);
                         });

// A file size limit stops the output after exactly 64 KiB: those bytes are the first
// 64 KiB of the whole conversion, and the program says that it could not write the rest.
class EachProgram : public ::testing::TestWithParam<const program_under_test*> {
protected:
  temp_dir dir;
};

TEST_P(EachProgram, KeepsWhatItWroteBeforeAFileSizeLimit) {
  const program_under_test& program = *GetParam();
  write_file(dir.file("large"), program.large);
  const run_result whole = run_program(program.path, {"large", "whole"}, "", dir.path());
  ASSERT_EQ(whole.status, 0);

  const run_result cut = run_program(
      "/bin/bash", {"-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" large cut", program.path}, "",
      dir.path());
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.out, "");
  EXPECT_EQ(cut.err, program.name + " can't write cut\n");
  const std::string written = read_file(dir.file("cut"));
  EXPECT_EQ(written.size(), 65'536u);
  EXPECT_TRUE(read_file(dir.file("whole")).starts_with(written));
}

TEST_P(EachProgram, TakesAnUnreadableInputForAnOpenFailure) {
  const program_under_test& program = *GetParam();
  if (geteuid() == 0)
    GTEST_SKIP() << "running as root, where a file without permissions can still be read";
  write_file(dir.file("in"), program.text);
  ASSERT_EQ(chmod(dir.file("in").c_str(), 0), 0);
  const run_result r = run_program(program.path, {"in", "out"}, "", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, program.name + " can't open in\n");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(file_exists(dir.file("out")));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, EachProgram, ::testing::Values(&sylvert1(), &sylvert3()),
                         [](const auto& info) { return info.param->name; });

} // namespace
} // namespace sylvert::testing
