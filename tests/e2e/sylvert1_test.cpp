// SPDX-License-Identifier: Apache-2.0
// sylvert1 as a user runs it: every byte of its output, its error stream and its exit
// status, through files, the standard streams and pipes.
#include "tests/support/process.hpp"
#include "tests/support/reference_normaliser.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sylvert::testing {
namespace {

// SYLVERT1 is a macro holding the program's path. As a std::string it can be passed to run_program
// and also be joined into the shell command of the pipe check.
const std::string program = SYLVERT1;
using namespace std::string_literals;

// A text and what sylvert1 makes of it.
struct conversion_case {
  // Becomes the last part of the test's name, so GoogleTest needs it unique in the table and made
  // of letters, digits and underscores.
  const char* name;
  // A std::string and not a C string, because a text may hold a NUL byte.
  std::string romanised;
  std::string letter_code;
  // The exact error stream, empty when nothing is reported. Reports don't change the exit status:
  // expect_run wants 0 either way.
  std::string reports;
};

void PrintTo(const conversion_case& c, std::ostream* os) {
  *os << escaped(c.romanised) << " -> " << escaped(c.letter_code);
}

class Sylvert1Texts : public ::testing::TestWithParam<conversion_case> {};

// The expected standard output is passed apart from the case, since a run that writes to a named
// file must leave that stream empty. The checks are EXPECTs, so one failing route doesn't hide the
// others, and path says which route failed.
void expect_run(const run_result& result, const std::string& out, const conversion_case& c,
                const char* path) {
  EXPECT_EQ(result.status, 0) << path;
  EXPECT_EQ(escaped(result.out), escaped(out)) << path;
  EXPECT_EQ(result.err, c.reports) << path;
}

// Each text through each way in and out: a named file, "stdin:", "stdout:", and a pipe.
TEST_P(Sylvert1Texts, IsTheSameThroughEveryPath) {
  const conversion_case& c = GetParam();
  temp_dir dir;
  write_file(dir.file("in.txt"), c.romanised);

  expect_run(run_program(program, {"in.txt", "out.lc"}, "", dir.path()), "", c, "file to file");
  EXPECT_TRUE(file_exists(dir.file("out.lc"))) << "also for an empty text";
  EXPECT_EQ(escaped(read_file(dir.file("out.lc"))), escaped(c.letter_code)) << "file to file";

  // A new output name, so that the file left by the run before can't satisfy this check.
  expect_run(run_program(program, {"stdin:", "out2.lc"}, c.romanised, dir.path()), "", c,
             "stdin: to file");
  EXPECT_EQ(escaped(read_file(dir.file("out2.lc"))), escaped(c.letter_code)) << "stdin:";

  expect_run(run_program(program, {"in.txt", "stdout:"}, "", dir.path()), c.letter_code, c,
             "file to stdout:");
  // Only the beginning up to the colon selects a standard stream; what follows it is ignored.
  // Without the colon the word is a file name, as the stdin_prefix_only case shows.
  expect_run(run_program(program, {"stdin:anything", "stdout:anything"}, c.romanised, dir.path()),
             c.letter_code, c, "stdin: to stdout: with more after the colon");

  // A cat at each end makes both streams pipes. The single quotes keep a path with spaces in one
  // word.
  expect_run(run_shell("cat in.txt | '" + program + "' stdin: stdout: | cat", "", dir.path()),
             c.letter_code, c, "pipes");
}

// In sangs_rgyas_line "ng" becomes "R", the space "/" and the shad "/" a comma. The byte 0x1A ends
// the text: what follows it is dropped. The NUL case needs the s suffix, without which the literal
// would end after "ka". Capitals that belong to the romanisation, as in "oM" or "kSha", give no
// report, while those in "Bod" or "Skad" are lowered and reported in the order they appear.
INSTANTIATE_TEST_SUITE_P(
    Texts, Sylvert1Texts,
    ::testing::Values(
        conversion_case{"sangs_rgyas_line", "sangs rgyas/\n", "saRs/rgyas,\n", ""},
        conversion_case{"empty", "", "", ""},
        conversion_case{"no_last_line_end", "bkra shis\nbde legs", "bkra/fis\nbde/legs", ""},
        conversion_case{"crlf", "bka' 'gyur/\r\nbstan 'gyur//\r\n", "bka'/'gyur,\nbstan/'gyur,,\n",
                        ""},
        conversion_case{"sub_ends_the_input", "kha\r\n\x1Akha\n", "Ka\n", ""},
        conversion_case{"capitals", "Bod kyi Skad\nKha ba can\n", "bod/kyi/skad\nKa/ba/can\n",
                        upper_case_report('B') + upper_case_report('S') + upper_case_report('K')},
        conversion_case{"sanskrit", "oM ma Ni pad+me hUM/ kSha k+Sha a mr-i ta\n",
                        "oM/ma/Li/pad+me/hUM,/Fa/Fa/a/m\x1B/ta\n", ""},
        conversion_case{"nul_in_a_line", "ka\0kha\nga\n"s, "ka\0Ka\nga\n"s, ""},
        conversion_case{"high_bytes", "\x80\xFE\xFF\t\n", "\x80\xFE\xFF\t\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Two capitals in one syllable give two reports, G before Y, and the syllable is still converted
// whole.
TEST(Sylvert1, KeepsReportsOutOfTheOutput) {
  temp_dir dir;
  const run_result result = run_program(program, {"stdin:", "stdout:"}, "GYag\n", dir.path());
  EXPECT_EQ(result.out, "gyag\n");
  EXPECT_EQ(result.err, upper_case_report('G') + upper_case_report('Y'));
  EXPECT_EQ(result.status, 0);
}

// The command line, with the files that must or must not be there afterwards.
struct command_case {
  const char* name;
  std::vector<std::string> args;
  // Wrong argument counts and files that can't be opened are told here, on the standard output,
  // while err takes the reports on the text and the write failures.
  std::string out;
  std::string err;
  int status;
  // An empty string would mean a file that exists and is empty, unlike nullopt. Files that a case
  // doesn't list are not checked.
  std::map<std::string, std::optional<std::string>> files; // nullopt: must not exist
};

void PrintTo(const command_case& c, std::ostream* os) { *os << c.name; }

class Sylvert1CommandLine : public ::testing::TestWithParam<command_case> {};

// The file and the standard input differ on purpose, and both are supplied whichever one the case
// names. Reading in.txt gives "bod," and a report for B; reading the standard input gives "Ka" and
// no report, so the result shows which was read.
TEST_P(Sylvert1CommandLine, AnswersAsListed) {
  const command_case& c = GetParam();
  temp_dir dir;
  write_file(dir.file("in.txt"), "Bod/\n");
  // Longer than the "bod," line that replaces it, so a run that didn't empty the file first would
  // leave a tail behind.
  write_file(dir.file("old.lc"), "text of an earlier run\n");
  const run_result result = run_program(program, c.args, "kha\n", dir.path());
  EXPECT_EQ(escaped(result.out), escaped(c.out));
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
  for (const auto& [name, contents] : c.files) {
    if (!contents) {
      EXPECT_FALSE(file_exists(dir.file(name))) << name;
    } else {
      // Existence is checked by itself, so that a missing file is reported as missing and not just
      // as different contents.
      EXPECT_TRUE(file_exists(dir.file(name))) << name;
      EXPECT_EQ(escaped(read_file(dir.file(name))), escaped(*contents)) << name;
    }
  }
}

// Ends without a line feed, unlike the messages for files that can't be opened.
const std::string wrong_number = "sylvert1: wrong number of arguments";
const std::string b_report = upper_case_report('B');

// A missing input must neither create the output nor empty an existing one, hence the two
// missing_input cases. The names of the standard streams are matched by case: "STDIN:" is looked
// for as a file, and "STDOUT:" is created as one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sylvert1CommandLine,
    ::testing::Values(
        command_case{"no_argument", {}, wrong_number, "", 1, {}},
        command_case{"one_argument", {"in.txt"}, wrong_number, "", 1, {}},
        command_case{"three_arguments",
                     {"in.txt", "out.lc", "more"},
                     wrong_number,
                     "",
                     1,
                     {{"out.lc", std::nullopt}}},
        command_case{"missing_input",
                     {"missing.txt", "out.lc"},
                     "sylvert1 can't open missing.txt\n",
                     "",
                     1,
                     {{"out.lc", std::nullopt}}},
        command_case{"missing_input_leaves_the_output",
                     {"missing.txt", "old.lc"},
                     "sylvert1 can't open missing.txt\n",
                     "",
                     1,
                     {{"old.lc", "text of an earlier run\n"}}},
        command_case{"file_to_file", {"in.txt", "out.lc"}, "", b_report, 0, {{"out.lc", "bod,\n"}}},
        command_case{
            "output_emptied_first", {"in.txt", "old.lc"}, "", b_report, 0, {{"old.lc", "bod,\n"}}},
        command_case{"stdin", {"stdin:", "out.lc"}, "", "", 0, {{"out.lc", "Ka\n"}}},
        command_case{"capital_STDIN_is_a_file_name",
                     {"STDIN:", "out.lc"},
                     "sylvert1 can't open STDIN:\n",
                     "",
                     1,
                     {{"out.lc", std::nullopt}}},
        command_case{"capital_STDOUT_is_a_file_name",
                     {"in.txt", "STDOUT:"},
                     "",
                     b_report,
                     0,
                     {{"STDOUT:", "bod,\n"}}},
        command_case{
            "stdin_prefix_only", {"stdin", "out.lc"}, "sylvert1 can't open stdin\n", "", 1, {}},
        // The reports made before the failure are on the error stream before its message.
        command_case{"full_device",
                     {"in.txt", "/dev/full"},
                     "",
                     b_report + "sylvert1 can't write /dev/full\n",
                     1,
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sylvert::testing
