// SPDX-License-Identifier: Apache-2.0
// The two byte identities of the sylvert command, on generated inputs of every kind (the
// generators of the robustness tests and the fuzz targets) and on any number of threads:
// sylvert --to=utf16 FILE writes the bytes of sylvert1 FILE stdout: | sylvert3 stdin:,
// and sylvert FILE those bytes as UTF-8 with each CR LF as LF. That holds for ASCII, so
// each input is also taken with its bytes from 0x80 up made ASCII; as it is, the second
// stage reads sylvert1's letter code as UTF-8, as the command reads the text.
#include "tests/command/two_stages.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/generated_text.hpp"
#include "tests/support/process.hpp"
#include "tests/support/test_names.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sylvert::testing {
namespace {

struct generated_input {
  const char* name;
  std::function<std::string()> make;
};

void PrintTo(const generated_input& c, std::ostream* os) { *os << c.name; }

// The large inputs are cut into several chunks by -j; the random binary holds bytes
// 0x80 to 0xFF and NUL in its messages, and 0x1A, which ends a text, in its first
// kilobytes.
const generated_input inputs[] = {
    {"random binary", [] { return random_bytes(1, 1 << 20); }},
    {"random binary without the end mark", [] { return random_bytes_to_the_end(2, 1 << 20); }},
    {"a little romanised text", [] { return random_romanised(3, 4096); }},
    {"romanised text of several megabytes", [] { return random_romanised(4, 5'000'000); }},
    {"romanised text of one long line",
     [] {
       std::string text = random_romanised(5, 3'000'000);
       for (char& byte : text)
         byte = byte == '\n' ? ' ' : byte;
       return text;
     }},
};

class ByteIdentity : public ::testing::TestWithParam<generated_input> {
protected:
  temp_dir dir;
};

// Each byte from 0x80 up as the ASCII byte of its low seven bits, but for 0x9A, which would
// become the end mark 0x1A.
std::string made_ascii(std::string text) {
  for (char& byte : text)
    if ((byte & 0x80) != 0)
      byte = byte == '\x9A' ? 'z' : static_cast<char>(byte & 0x7F);
  return text;
}

TEST_P(ByteIdentity, HoldsOnEveryNumberOfThreads) {
  const std::string text = GetParam().make();
  for (const bool ascii : {true, false}) {
    const std::string input = ascii ? made_ascii(text) : text;
    write_file(dir.file("in.txt"), input);
    const run_result piped = through_two_stages(dir);
    ASSERT_EQ(piped.status, 0);
    const std::string utf8 = utf8_lf_of(piped.out);
    const char* const which = ascii ? "made ASCII" : "as it is";
    for (const char* jobs : {"-j1", "-j2", "-j4"}) {
      const run_result utf16 =
          run_program(SYLVERT, {"--to=utf16", "-q", jobs, "in.txt"}, "", dir.path());
      EXPECT_EQ(utf16.status, 0) << jobs;
      EXPECT_TRUE(utf16.out == piped.out)
          << which << " " << jobs << ": --to=utf16 differs from the pipe";
      const run_result plain = run_program(SYLVERT, {"-q", jobs, "in.txt"}, "", dir.path());
      EXPECT_EQ(plain.status, 0) << jobs;
      EXPECT_TRUE(plain.out == utf8)
          << which << " " << jobs << ": the UTF-8 differs from the pipe's as UTF-8";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GeneratedInputs, ByteIdentity, ::testing::ValuesIn(inputs),
                         name_of_case());

// The way back is cut into parts too, UTF-8 after its line feeds and UTF-16 after its
// U+000A units: its bytes and reports on any number of threads are those of one. The
// Tibetan is the command's own, of several megabytes of romanised text with random bytes
// among them (reported as invalid UTF-8 on the way back).
TEST(WayBackInParts, GivesTheBytesAndReportsOfOneThread) {
  temp_dir dir;
  std::string romanised = random_romanised(6, 3'000'000);
  romanised.insert(romanised.size() / 2, random_bytes_to_the_end(7, 4096));
  write_file(dir.file("in.txt"), romanised);
  for (const char* form : {"--to=utf8", "--to=utf16"}) {
    const run_result tibetan = run_program(SYLVERT, {"-q", form, "in.txt"}, "", dir.path());
    ASSERT_EQ(tibetan.status, 0) << form;
    write_file(dir.file("tibetan.txt"), tibetan.out);
    const run_result one =
        run_program(SYLVERT, {"--from=unicode", "-j1", "tibetan.txt"}, "", dir.path());
    ASSERT_FALSE(one.err.empty()) << form; // the random bytes are reported
    for (const char* jobs : {"-j2", "-j4"}) {
      const run_result parts =
          run_program(SYLVERT, {"--from=unicode", jobs, "tibetan.txt"}, "", dir.path());
      EXPECT_EQ(parts.status, one.status) << form << " " << jobs;
      EXPECT_TRUE(parts.out == one.out) << form << " " << jobs << ": the romanised text differs";
      EXPECT_TRUE(parts.err == one.err) << form << " " << jobs << ": the reports differ";
    }
  }
}

} // namespace
} // namespace sylvert::testing
