// SPDX-License-Identifier: Apache-2.0
// sylvert3 as a user runs it: every output byte, the error stream and the exit status.
#include "tests/support/bytes.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sylvert::testing {
namespace {

// Starts the built program as a child process and compares what it writes with expected bytes. The
// text cases go through convert, which sends one input over a chosen pairing of files and streams
// and brings the result back in one shape, so a single expectation serves all pairings. The
// command-line tests call the program directly, with arguments that it refuses or that probe how
// stream names are matched. SYLVERT3 must be defined by the build as the program's path.
const std::string program = SYLVERT3;

// The echo is the program's spelling of the syllable, not the input's: kax is reported as kadz,
// Dag as dhag. Appending views by length keeps a NUL inside the echo.
std::u16string report(std::string_view echo, std::string_view message) {
  std::string text = "\n";
  text.append(echo).append(" - Illegal tibetan syllable - ").append(message).append("\n");
  return ascii_units(text);
}

class Sylvert3 : public ::testing::Test {
protected:
  temp_dir dir;
};

// The ways a user can connect the two streams; each must give the same bytes.
enum class path { file_to_file, stdin_to_file, file_to_stdout, stdin_to_stdout, pipe };

struct conversion {
  std::string out; // the UTF-16LE bytes, wherever they were written
  std::string err;
  int status;
};

// Both file names are relative, so the program has to run with dir as its working directory.
conversion convert(const temp_dir& dir, std::string_view input, path how) {
  write_file(dir.file("in.lc"), input);
  // One test calls this several times in the same directory. Without the removal, a run that wrote
  // nothing could pass on the previous run's output. A failure because no file exists yet is
  // ignored.
  std::remove(dir.file("out.utf16").c_str());
  run_result r;
  switch (how) {
  case path::file_to_file:
    r = run_program(program, {"in.lc", "out.utf16"}, "", dir.path());
    return {read_file(dir.file("out.utf16")), r.err, r.status};
  case path::stdin_to_file:
    r = run_program(program, {"stdin:", "out.utf16"}, input, dir.path());
    return {read_file(dir.file("out.utf16")), r.err, r.status};
  case path::file_to_stdout:
    r = run_program(program, {"in.lc", "stdout:"}, "", dir.path());
    return {r.out, r.err, r.status};
  case path::stdin_to_stdout:
    r = run_program(program, {"stdin:", "stdout:"}, input, dir.path());
    return {r.out, r.err, r.status};
  case path::pipe:
    // The single quotes keep a program path with spaces as one shell word.
    r = run_shell("cat in.lc | '" + program + "' stdin: stdout: | cat", "", dir.path());
    return {r.out, r.err, r.status};
  }
  // Every enumerator returns above; this keeps control from running off the end of a function that
  // must return a value.
  return {};
}

// The name also becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct text_case {
  const char* name;
  std::string input;
  std::u16string units; // after the byte-order mark
  std::string err;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name for a parameter.
void PrintTo(const text_case& c, std::ostream* os) { *os << c.name; }

class Sylvert3Texts : public ::testing::TestWithParam<text_case> {
protected:
  temp_dir dir;
};

TEST_P(Sylvert3Texts, ConvertAlikeOnEveryPath) {
  const text_case& c = GetParam();
  for (const path how : {path::file_to_file, path::stdin_to_file, path::file_to_stdout,
                         path::stdin_to_stdout, path::pipe}) {
    const conversion got = convert(dir, c.input, how);
    EXPECT_EQ(hex(got.out), hex(converted(c.units))) << "path " << int(how);
    EXPECT_EQ(got.err, c.err) << "path " << int(how);
    // Reports about the text do not count as failure: inputs with illegal syllables also exit with
    // 0.
    EXPECT_EQ(got.status, 0) << "path " << int(how);
  }
}

// Narrows each unit to one byte, so it is right only for ASCII units. It lets a case derive its
// error stream from the same report as its output.
std::string ascii(std::u16string_view units) {
  std::string text;
  for (const char16_t u : units)
    text.push_back(static_cast<char>(u));
  return text;
}

const std::u16string too_long = ascii_units("\n - Syllable too long - truncated\n\n");

using namespace std::string_literals;
// Expected units show where a tsheg is added at a line end: after ka and after a refused {, but
// not after a shad, a refused } or an empty line. Of 130 letters a, 127 are kept. The s suffix is
// needed where a literal holds a NUL, which would otherwise end it. In message_byte_ff the echoed
// byte FF reaches the error stream unchanged but stands as a zero unit in the output, hence the
// split after two units, the line feed and k.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Sylvert3Texts,
    ::testing::Values(
        text_case{"empty", "", u"", ""},
        text_case{"sangs_rgyas_line", "saRs/rgyas,\n",
                  u"\u0F66\u0F44\u0F66\u0F0B\u0F62\u0F92\u0FB1\u0F66\u0F0D\r\n", ""},
        text_case{"crlf_lines", "ka\r\n\r\nga,\r\n", u"\u0F40\u0F0B\r\n\r\n\u0F42\u0F0D\r\n", ""},
        text_case{"empty_lines_get_no_tsheg", "\n\n/\n", u"\r\n\r\n\u0F0B\r\n", ""},
        text_case{"look_behind", "ka/\nka,\n}\n{\nka \n7\n",
                  u"\u0F40\u0F0B\r\n\u0F40\u0F0D\r\n" + ascii_units("\nIllegal use of } \n") +
                      u"\r\n" + ascii_units("\nIllegal use of { \n") +
                      u"\u0F0B\r\n\u0F40 \u0F0B\r\n7\u0F0B\r\n",
                  "\nIllegal use of } \n\nIllegal use of { \n"},
        text_case{"last_line_without_end", "ka/ga", u"\u0F40\u0F0B\u0F42", ""},
        text_case{"brackets_and_digits", "(ka)12ga/", u"(\u0F40)12\u0F42\u0F0B", ""},
        text_case{"illegal_syllables", "kax/Kye'us/bud+Dag\n",
                  report("kadz", "bad suffix") + u"\u0F0B\u0F41\u0FB1\u0F7A" +
                      report("'us", "bad suffix") + u"\u0F0B\u0F56\u0F74\u0F51" +
                      report("dhag", "bad suffix") + u"\u0F0B\r\n",
                  ascii(report("kadz", "bad suffix") + report("'us", "bad suffix") +
                        report("dhag", "bad suffix"))},
        text_case{"too_long", std::string(130, 'a') + "/\n",
                  too_long + std::u16string(127, u'\u0F68') + u"\u0F0B\r\n", ascii(too_long)},
        text_case{"nul_inside_a_line", "ka k\0a ga\n"s,
                  u"\u0F40 " + report("k\0a"s, "bad prefix cluster") + u" \u0F42\u0F0B\r\n",
                  ascii(report("k\0a"s, "bad prefix cluster"))},
        text_case{"message_byte_ff", "k\xFF\n",
                  report("k", "no vowel").substr(0, 2) + u"\0"s +
                      report("k", "no vowel").substr(2) + u"\u0F0B\r\n",
                  "\nk\xFF - Illegal tibetan syllable - no vowel\n"},
        text_case{"sub_ends_the_input", "ka\x1Aga\n", u"\u0F40", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sylvert3, ConvertsALineOf100000CodesAsOneLine) {
  // 19,999 times saRs/ and then bkras: 100,000 codes and the line feed, one syllable
  // crossing every boundary of a 4096-byte read and the tsheg kept before the line end.
  std::string line;
  std::u16string expected;
  for (int i = 0; i < 19'999; ++i) {
    line += "saRs/";
    expected += u"\u0F66\u0F44\u0F66\u0F0B";
  }
  line += "bkras";
  expected += u"\u0F56\u0F40\u0FB2\u0F66\u0F0B\r\n";
  // 19,999 × 5 + 5 = 100,000; the line feed is added only in the call below. A wrong length stops
  // the test before any run.
  ASSERT_EQ(line.size(), 100'000u);
  for (const path how : {path::file_to_file, path::stdin_to_stdout}) {
    const conversion got = convert(dir, line + "\n", how);
    EXPECT_EQ(got.out, converted(expected)) << "path " << int(how);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.status, 0);
  }
}

struct command_case {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  int status;
};

void PrintTo(const command_case& c, std::ostream* os) { *os << c.name; }

class Sylvert3CommandLine : public ::testing::TestWithParam<command_case> {
protected:
  temp_dir dir;
};

// in.lc exists and standard input holds text, so a refusal comes from the arguments alone.
TEST_P(Sylvert3CommandLine, PrintsItsMessageOnStdout) {
  const command_case& c = GetParam();
  write_file(dir.file("in.lc"), "ka\n");
  const run_result r = run_program(program, c.args, "ga\n", dir.path());
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, c.status);
  // A refused command must not leave an output file behind, even when its arguments name one.
  EXPECT_FALSE(file_exists(dir.file("out.utf16")));
}

// The stream names are case-sensitive and need their colon: STDIN: and stdin are looked up as
// files, and neither exists here.
INSTANTIATE_TEST_SUITE_P(
    Failures, Sylvert3CommandLine,
    ::testing::Values(
        command_case{"no_arguments", {}, "sylvert3: wrong number of arguments", 1},
        command_case{"one_argument", {"in.lc"}, "sylvert3: wrong number of arguments", 1},
        command_case{"three_arguments",
                     {"in.lc", "out.utf16", "x"},
                     "sylvert3: wrong number of arguments",
                     1},
        command_case{
            "missing_input", {"missing.lc", "out.utf16"}, "sylvert3 can't open missing.lc\n", 1},
        command_case{
            "capital_stdin_is_a_file", {"STDIN:", "out.utf16"}, "sylvert3 can't open STDIN:\n", 1},
        command_case{"stdin_without_colon_is_a_file",
                     {"stdin", "out.utf16"},
                     "sylvert3 can't open stdin\n",
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

// The file holds ka and standard input ga, so the letter that comes out tells which source was
// read.
TEST_F(Sylvert3, TakesTheStandardStreamsByPrefix) {
  write_file(dir.file("in.lc"), "ka\n");
  const std::string ka = converted(u"\u0F40\u0F0B\r\n");
  const std::string ga = converted(u"\u0F42\u0F0B\r\n");
  EXPECT_EQ(run_program(program, {"stdin:anything", "stdout:"}, "ga\n", dir.path()).out, ga);
  EXPECT_EQ(run_program(program, {"in.lc", "stdout:more"}, "", dir.path()).out, ka);
  // In capitals the name is an ordinary file name, so standard output stays empty and the text
  // lands in a file called STDOUT: in the directory.
  const run_result capital = run_program(program, {"in.lc", "STDOUT:"}, "", dir.path());
  EXPECT_EQ(capital.out, "");
  EXPECT_EQ(read_file(dir.file("STDOUT:")), ka);
}

} // namespace
} // namespace sylvert::testing
