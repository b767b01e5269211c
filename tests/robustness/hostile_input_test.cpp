// SPDX-License-Identifier: Apache-2.0
// Both programs against hostile input: huge lines and files, NUL and high bytes, random
// binary. Every case runs the real program and compares every output byte, the error
// stream and the exit status. (Files and streams that cannot be read or written are the
// end-to-end tests' table of failures.)

#include "tests/robustness/hostile_cases.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/generated_text.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <string>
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

TEST_P(HostileInput, FileAndPipeKeepEveryByte) {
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

TEST_P(EachProgram, ConvertsRandomBinaryAsThePlainReferenceDoes) {
  const int rounds = short_tests() ? 2 : 8;
  for (int seed = 1; seed <= rounds; ++seed) {
    // Every other round without the byte 0x1A, so that the whole megabyte is converted.
    const std::string bytes =
        seed % 2 == 0 ? random_bytes_to_the_end(seed, 1 << 20) : random_bytes(seed, 1 << 20);
    write_file(dir.file("in"), bytes);
    const run_result r = run_program(program.path, {"in", "out"}, "", dir.path());
    const run_result expected = program.convert_in_memory(bytes);
    EXPECT_EQ(r.status, 0) << "seed " << seed;
    EXPECT_EQ(r.out, "") << "seed " << seed;
    EXPECT_TRUE(r.err == expected.err) << "seed " << seed;
    EXPECT_TRUE(read_file(dir.file("out")) == expected.out) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, EachProgram, ::testing::Values(&sylvert3(), &sylvert1()),
                         [](const auto& info) { return info.param->name; });

} // namespace
} // namespace sylvert::testing
