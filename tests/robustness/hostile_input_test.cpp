// SPDX-License-Identifier: Apache-2.0
// Both programs against hostile input: huge lines and files, NUL and high bytes, random
// binary, and inputs and outputs that cannot be read or written. Every case runs the real
// program and compares every output byte, the error stream and the exit status.

#include "tests/robustness/hostile_cases.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sylvert::testing {
namespace {

struct program_case {
  const hostile_program* program;
  hostile_case c;
};

void PrintTo(const program_case& p, std::ostream* os) { *os << p.program->name << ' ' << p.c.name; }

std::vector<program_case> all_cases() {
  std::vector<program_case> cases;
  for (const hostile_program* program : {&sylvert3(), &sylvert1()})
    for (hostile_case& c : program->cases())
      cases.push_back({program, std::move(c)});
  return cases;
}

class HostileInput : public ::testing::TestWithParam<program_case> {
protected:
  temp_dir dir;
};

TEST_P(HostileInput, ConvertsEveryByteFromAFileAndFromAPipe) {
  const hostile_program& program = *GetParam().program;
  const hostile_case& c = GetParam().c;
  write_pattern(dir.file("in"), c.input);

  const run_result named = run_program(program.path, {"in", "out"}, "", dir.path());
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(hex(named.out), "");
  EXPECT_TRUE(named.err == c.err) << "the error stream holds " << named.err.size()
                                  << " bytes; the first 64: " << hex(named.err.substr(0, 64));
  EXPECT_EQ(compare_with_pattern(dir.file("out"), c.output), "");

  // A pipe delivers the input in pieces of its own size.
  const run_result piped =
      run_shell("cat in | '" + program.path + "' stdin: stdout: >piped", "", dir.path());
  EXPECT_EQ(piped.status, 0);
  EXPECT_TRUE(piped.err == c.err);
  EXPECT_EQ(compare_with_pattern(dir.file("piped"), c.output), "");
}

INSTANTIATE_TEST_SUITE_P(Generated, HostileInput, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) {
                           return info.param.program->name + "_" + info.param.c.name;
                         });

class EachProgram : public ::testing::TestWithParam<const hostile_program*> {
protected:
  const hostile_program& program = *GetParam();
  temp_dir dir;
};

TEST_P(EachProgram, ConvertsRandomBinaryLikeThePlainPath) {
  const int rounds = short_tests() ? 2 : 8;
  for (int seed = 1; seed <= rounds; ++seed) {
    std::mt19937 random(seed);
    std::string bytes(1 << 20, '\0');
    for (char& byte : bytes)
      byte = static_cast<char>(random());
    write_file(dir.file("in"), bytes);
    const run_result r = run_program(program.path, {"in", "out"}, "", dir.path());
    const run_result expected = program.convert_in_memory(bytes);
    EXPECT_EQ(r.status, 0) << "seed " << seed;
    EXPECT_EQ(r.out, "") << "seed " << seed;
    EXPECT_TRUE(r.err == expected.err) << "seed " << seed;
    EXPECT_TRUE(read_file(dir.file("out")) == expected.out) << "seed " << seed;
  }
}

// Failures of the file system. What was converted before a failure stays written.

TEST_P(EachProgram, TakesAnInputThatIsAFolderForAReadError) {
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
  const run_result r = run_program(program.path, {"folder", "out"}, "", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, program.name + " can't read folder\n");
  EXPECT_EQ(hex(read_file(dir.file("out"))), hex(program.header));
}

TEST_P(EachProgram, TakesAnUnreadableInputForAnOpenFailure) {
  if (geteuid() == 0)
    GTEST_SKIP() << "running as root, where a file without permissions can still be read";
  write_file(dir.file("in"), "ka\n");
  ASSERT_EQ(chmod(dir.file("in").c_str(), 0), 0);
  const run_result r = run_program(program.path, {"in", "out"}, "", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, program.name + " can't open in\n");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(file_exists(dir.file("out")));
}

TEST_P(EachProgram, TakesAnOutputInAMissingFolderForAnOpenFailure) {
  write_file(dir.file("in"), "ka\n");
  const run_result r = run_program(program.path, {"in", "missing/out"}, "", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, program.name + " can't open missing/out\n");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(file_exists(dir.file("missing")));
}

// With half a megabyte of output the writes fail in the middle of the run, not only when
// the output is closed.
TEST_P(EachProgram, ReportsAFullDevice) {
  write_file(dir.file("small"), "ka\n");
  write_pattern(dir.file("large"), program.sample);
  for (const char* input : {"small", "large"}) {
    const run_result r = run_program(program.path, {input, "/dev/full"}, "", dir.path());
    EXPECT_EQ(r.status, 1) << input;
    EXPECT_EQ(r.out, "") << input;
    EXPECT_EQ(r.err, program.name + " can't write /dev/full\n") << input;
  }
}

TEST_P(EachProgram, ReportsAClosedOrBrokenStandardOutput) {
  write_pattern(dir.file("large"), program.sample);
  const std::string run = "'" + program.path + "' large stdout:";
  // When the reader of the pipe goes away, SIGPIPE would end the program; with the signal
  // ignored the program sees the failed write itself.
  for (const std::string& command :
       {"exec " + run + " >&-",
        "trap '' PIPE; " + run + " | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}"}) {
    const run_result r = run_program("/bin/bash", {"-c", command}, "", dir.path());
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(r.err, program.name + " can't write stdout:\n") << command;
  }
}

// A file size limit stops the output after exactly 64 KiB: those bytes are the first
// 64 KiB of the whole conversion, and the program says that it could not write the rest.
TEST_P(EachProgram, KeepsWhatItWroteBeforeAFileSizeLimit) {
  write_pattern(dir.file("large"), program.sample);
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

INSTANTIATE_TEST_SUITE_P(Programs, EachProgram, ::testing::Values(&sylvert3(), &sylvert1()),
                         [](const auto& info) { return info.param->name; });

} // namespace
} // namespace sylvert::testing
