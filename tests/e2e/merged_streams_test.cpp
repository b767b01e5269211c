// SPDX-License-Identifier: Apache-2.0
// Both programs with their output and error stream into one pipe, as a terminal shows
// them: every report comes ahead of the text of its line, and no later than one block
// after the text before it; and the merged bytes are those of a run that has no thread to
// write on. Each line of the text has one report, so that there is one on both sides of
// every block boundary.
#include "tests/support/dependency.hpp"
#include "tests/support/process.hpp"
#include "tests/support/reference_normaliser.hpp"
#include "tests/support/sanitized_build.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace sylvert::testing {
namespace {

using namespace std::string_literals;

struct merged_case {
  const char* name;
  std::string program;
  std::string line;     // one line of the input, with its one reported syllable
  std::string report;   // what the program prints on its error stream for it
  std::string line_end; // a line end in the output
};

void PrintTo(const merged_case& c, std::ostream* os) { *os << c.name; }

class MergedStreams : public ::testing::TestWithParam<merged_case> {};

// The largest block of either program's input.
constexpr std::size_t block = std::size_t{1} << 18;

// Lines of the case over four blocks and a bit, in in.txt; returns their number.
std::size_t write_text(const merged_case& c, const temp_dir& dir) {
  std::string text;
  while (text.size() < 4 * block + 1000)
    text += c.line;
  write_file(dir.file("in.txt"), text);
  return text.size() / c.line.size();
}

TEST_P(MergedStreams, PutEachReportAheadOfItsLineAndAfterTheBlockBefore) {
  const merged_case& c = GetParam();
  // Room for the few bytes of a block that the output stream's buffer holds until the
  // next write.
  constexpr std::size_t slack = std::size_t{1} << 13;
  temp_dir dir;
  const std::size_t lines = write_text(c, dir);

  const std::string run = "'" + c.program + "' in.txt stdout: ";
  const run_result apart = run_shell(run, "", dir.path());
  ASSERT_EQ(apart.status, 0);
  std::string reports;
  for (std::size_t i = 0; i < lines; ++i)
    reports += c.report;
  ASSERT_EQ(apart.err, reports);
  const run_result merged = run_shell(run + "2>&1 | cat", "", dir.path());
  ASSERT_EQ(merged.status, 0);
  ASSERT_EQ(merged.out.size(), apart.out.size() + reports.size());

  // The merged bytes, taken apart again: a report where one stands, else the next byte of
  // the output, whose line ends are counted.
  const std::string& both = merged.out;
  std::size_t out = 0;
  std::size_t lines_out = 0;
  std::size_t report = 0; // the number of the report, and of its line
  for (std::size_t at = 0; at < both.size();) {
    if (report < lines && both.compare(at, c.report.size(), c.report) == 0) {
      ASSERT_LE(lines_out, report) << "the text of line " << report << " ahead of its report";
      ASSERT_GE((lines_out + 1) * c.line.size() + block + slack, (report + 1) * c.line.size())
          << "report " << report << " more than a block after the text before it";
      at += c.report.size();
      ++report;
      continue;
    }
    ASSERT_EQ(both[at], apart.out[out]) << "at byte " << at << " of the merged streams";
    ++at;
    ++out;
    if (out >= c.line_end.size() &&
        apart.out.compare(out - c.line_end.size(), c.line_end.size(), c.line_end) == 0)
      ++lines_out;
  }
  EXPECT_EQ(report, lines);
  EXPECT_EQ(out, apart.out.size());
}

// Where no thread can be started (ulimit -u), the program writes on its own thread: the
// very calls the writing thread makes, so the same bytes in the same order.
TEST_P(MergedStreams, AreTheSameWithoutAThreadToWriteOn) {
  const merged_case& c = GetParam();
  if (sanitized_build)
    GTEST_SKIP() << "a sanitizer's runtime wants threads of its own";
  if (std::system("command -v bash > /dev/null 2>&1") != 0)
    SYLVERT_SKIP_WITHOUT("bash is not installed (Debian package bash), for ulimit -u");
  // The limits of processes are not enforced for root: there the run is made as nobody.
  const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  if (geteuid() == 0 &&
      std::system((nobody + "test -x '" + c.program + "' 2> /dev/null").c_str()) != 0)
    GTEST_SKIP() << "nobody may not run the program here";
  temp_dir dir;
  chmod(dir.path().c_str(), 0777);
  write_text(c, dir);
  const std::string as_user = geteuid() == 0 ? nobody : "";
  const std::string run = "'" + c.program + "' in.txt stdout: 2>&1";
  const run_result threaded = run_shell(as_user + "bash -c \"" + run + " | cat\"", "", dir.path());
  const run_result alone =
      run_shell(as_user + "bash -c \"(ulimit -u 1; exec " + run + ") | cat\"", "", dir.path());
  ASSERT_EQ(threaded.status, 0);
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(threaded.out.size(), alone.out.size());
  EXPECT_TRUE(threaded.out == alone.out) << "the merged bytes differ";
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, MergedStreams,
    ::testing::Values(merged_case{"sylvert1", SYLVERT1, "bkra shis bde legs/ Bod kyi skad du/\n",
                                  upper_case_report('B'), "\n"},
                      merged_case{"sylvert3", SYLVERT3, "bkra/fis/bde/legs,/kax/bod/kyi/skad\n",
                                  "\nkadz - Illegal tibetan syllable - bad suffix\n", "\r\0\n\0"s}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sylvert::testing
