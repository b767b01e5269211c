// SPDX-License-Identifier: Apache-2.0
// The sylvert command run as a user runs it: its options, messages and exit statuses, and
// its bytes against the two programs through a pipe.
#include "command/terminal_text.hpp"
#include "tests/command/two_stages.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/dependency.hpp"
#include "tests/support/process.hpp"
#include "tests/support/test_names.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sylvert::testing {
namespace {

const std::string sylvert = SYLVERT;

// A literal's bytes, NULs included.
template <std::size_t size> std::string bytes(const char (&literal)[size]) {
  return {literal, size - 1};
}

struct command_case {
  const char* name;
  std::vector<std::string> args;
  std::string input; // the standard input; the file text.txt always holds the text below
  std::string out;
  std::string err;
  int status;
};

void PrintTo(const command_case& c, std::ostream* os) { *os << c.name; }

// text.txt, which every case finds in its folder.
const std::string text = "bkra shis bde legs/\nka kax Bod\n";
const std::string text_utf8 = "\u0F56\u0F40\u0FB2\u0F0B\u0F64\u0F72\u0F66\u0F0B\u0F56\u0F51"
                              "\u0F7A\u0F0B\u0F63\u0F7A\u0F42\u0F66\u0F0D\n";
const std::string kax_inline = "\u0F40\u0F0B\nkadz - Illegal tibetan syllable - bad suffix\n"
                               "\u0F0B\u0F56\u0F7C\u0F51\u0F0B\n";
const std::string text_reports = "text.txt:2:4: kadz - Illegal tibetan syllable - bad suffix\n"
                                 "text.txt:2:8: B - illegal upper case - converting to lower\n";
// With --check, a rejected syllable's report suggests spellings one slip away.
const std::string checked_reports =
    "text.txt:2:4: kadz - Illegal tibetan syllable - bad suffix; did you mean: ka, kar, kad?\n"
    "text.txt:2:8: B - illegal upper case - converting to lower\n";
const std::string usage_hint = "Try 'sylvert --help' for more information.\n";
// The lines after the reports of a standard input that looks binary, or Tibetan already.
const std::string binary_hint =
    "<stdin>: looks like a binary file (NUL bytes); converted as text anyway\n";
const std::string tibetan_hint = "<stdin>: this looks like Tibetan script already; "
                                 "--from=unicode converts it to romanised text\n";

std::vector<command_case> command_cases() {
  return {
      {"a file", {"text.txt"}, "", text_utf8 + kax_inline, text_reports, 0},
      {"the standard input",
       {},
       "ka kax\n",
       "\u0F40\u0F0B\nkadz - Illegal tibetan syllable - bad suffix\n\u0F0B\n",
       "<stdin>:1:4: kadz - Illegal tibetan syllable - bad suffix\n",
       0},
      {"a dash for the standard input", {"-"}, "ka\n", "\u0F40\u0F0B\n", "", 0},
      {"reports left out",
       {"--reports=none", "text.txt"},
       "",
       text_utf8 + "\u0F40\u0F0Bkax\u0F0B\u0F56\u0F7C\u0F51\u0F0B\n",
       text_reports,
       0},
      {"quiet", {"-q", "text.txt"}, "", text_utf8 + kax_inline, "", 0},
      {"check", {"--check", "text.txt"}, "", "", checked_reports, 1},
      {"check of a clean text", {"-c"}, "bkra shis/\n", "", "", 0},
      // A rejected syllable that is Sanskrit is noted as such in a check, and can be left
      // out; the text and the reports of a run without --check are as ever.
      {"check, Sanskrit told apart",
       {"--check"},
       "ratna phaT kax\n",
       "",
       "<stdin>:1:3: tna - Illegal tibetan syllable - bad prefix cluster; Sanskrit stack "
       "without +: rat+na?\n"
       "<stdin>:1:7: phaT - Illegal tibetan syllable - bad suffix; Sanskrit spelling\n"
       "<stdin>:1:12: kadz - Illegal tibetan syllable - bad suffix; did you mean: ka, kar, kad?\n",
       1},
      {"check without Sanskrit reports",
       {"-c", "--no-sanskrit-reports"},
       "ratna phaT\n",
       "",
       "",
       0},
      {"Sanskrit reports left out of the error stream only",
       {"--no-sanskrit-reports"},
       "phaT kax\n",
       "\nphaT - Illegal tibetan syllable - bad suffix\n\u0F0B"
       "\nkadz - Illegal tibetan syllable - bad suffix\n\u0F0B\n",
       "<stdin>:1:6: kadz - Illegal tibetan syllable - bad suffix\n",
       0},
      {"Sanskrit reports in a run without --check",
       {},
       "phaT\n",
       "\nphaT - Illegal tibetan syllable - bad suffix\n\u0F0B\n",
       "<stdin>:1:1: phaT - Illegal tibetan syllable - bad suffix\n",
       0},
      {"check, quiet", {"-cq", "text.txt"}, "", "", "", 1},
      {"crlf", {"--crlf"}, "ka\nga/\n", "\u0F40\u0F0B\r\n\u0F42\u0F0D\r\n", "", 0},
      {"crlf, a report in the text",
       {"--crlf"},
       "ka kax\n",
       "\u0F40\u0F0B\r\nkadz - Illegal tibetan syllable - bad suffix\r\n\u0F0B\r\n",
       "<stdin>:1:4: kadz - Illegal tibetan syllable - bad suffix\n",
       0},
      {"letter code",
       {"--from=letter-code"},
       "saRs/rgyas,\n",
       "\u0F66\u0F44\u0F66\u0F0B\u0F62\u0F92\u0FB1\u0F66\u0F0D\n",
       "",
       0},
      {"utf16", {"-t", "utf16"}, "ka,\n", bytes("\xFF\xFE\x40\x0F\x0D\x0F\r\0\n\0"), "", 0},
      {"utf16 of two texts has one mark",
       {"--to=utf16", "-", "-"},
       "ka\n",
       bytes("\xFF\xFE\x40\x0F\x0B\x0F\r\0\n\0"),
       "",
       0},
      // A NUL of the text is echoed in the report: as it is in the text, escaped on the
      // error stream.
      {"a NUL in a misspelt syllable",
       {},
       bytes("kax\0b\n"),
       bytes("\nkadz\0b - Illegal tibetan syllable - bad suffix\n\u0F0B\n"),
       "<stdin>:1:1: kadz\\x00b - Illegal tibetan syllable - bad suffix\n" + binary_hint,
       0},
      // So is every control that a terminal would obey: CSI, OSC, BEL, BS, CR, DEL; the tab
      // and other bytes stay. The text keeps them all (C1 controls as their code units).
      // U+009B and U+009D end a syllable and are copied; in letter code, whose bytes are
      // Latin-1, their UTF-8 is a misspelt syllable's, and its report shows them escaped.
      {"controls in a misspelt syllable",
       {},
       bytes("kax\xC2\x9B"
             "1m\xC2\x9D"
             "0;t\a\b\r\x7F\0b\tc\x80\n"),
       bytes("\nkadz - Illegal tibetan syllable - bad suffix\n\xC2\x9B"
             "1\nm - Illegal tibetan syllable - no vowel\n\xC2\x9D"
             "0\n;t\a\b\r\x7F\0b\tc - Illegal tibetan syllable - no vowel\n\xEF\xBF\xBD\u0F0B\n"),
       "<stdin>:1:1: kadz - Illegal tibetan syllable - bad suffix\n"
       "<stdin>:1:6: m - Illegal tibetan syllable - no vowel\n"
       "<stdin>:1:9: ;t\\x07\\x08\\x0d\\x7f\\x00b\tc - Illegal tibetan syllable - no vowel\n"
       "<stdin>:1:19: invalid UTF-8\n" +
           binary_hint,
       0},
      {"controls in a misspelt syllable of letter code",
       {"--from=letter-code"},
       bytes("kadz\xC2\x9B"
             "1m\xC2\x9D"
             "0;t\a\b\r\x7F\0b\tc\x80\n"),
       bytes("\nkadz\xC3\x82\xC2\x9B"
             "1m\xC3\x82\xC2\x9D"
             "0;t\a\b\r\x7F\0b\tc\xC2\x80 - Illegal tibetan syllable - bad postsuffix\n\u0F0B\n"),
       "<stdin>:1:1: kadz\\u009b1m\\u009d0;t\\x07\\x08\\x0d\\x7f\\x00b\tc\x80 - Illegal "
       "tibetan syllable - bad postsuffix\n" +
           binary_hint,
       0},
      {"a missing file among others",
       {"nosuch.txt", "-"},
       "ka\n",
       "\u0F40\u0F0B\n",
       "sylvert: nosuch.txt: No such file or directory\n",
       2},
      {"a folder", {"."}, "", "", "sylvert: .: Is a directory\n", 2},
      {"the output is an input",
       {"-o", "text.txt", "text.txt"},
       "",
       "",
       "sylvert: text.txt: input file is output file\n",
       2},
      {"a byte-order mark",
       {},
       "\xEF\xBB\xBF"
       "ka\n",
       "\u0F40\u0F0B\n",
       "",
       0},
      // The script is copied as it stands, with a warning.
      {"Tibetan script in romanised text",
       {},
       "ka \u0F40\n",
       "\u0F40\u0F0B\u0F40\u0F0B\n",
       "<stdin>:1:4: Tibetan script in romanised input (use --from=unicode to romanise it)\n",
       0},
      // A text that is mostly Tibetan script, or binary, is still converted, and one line
      // after its reports says what it looks like (not with -q; not counted with --check).
      {"Tibetan script already",
       {},
       "\u0F40\u0F0B\u0F42\n",
       "\u0F40\u0F0B\u0F42\u0F0B\n",
       "<stdin>:1:1: Tibetan script in romanised input (use --from=unicode to romanise it)\n" +
           tibetan_hint,
       0},
      {"Tibetan script already, quiet",
       {"-q"},
       "\u0F40\u0F0B\u0F42\n",
       "\u0F40\u0F0B\u0F42\u0F0B\n",
       "",
       0},
      {"Tibetan script already, as letter codes",
       {"--from=letter-code", "--reports=none"},
       "\u0F40\u0F42\n",
       "\u00E0\u00BD\u0080\u00E0\u00BD\u0082\u0F0B\n", // each byte a letter code
       "<stdin>:1:1: \u0F40\u0F42 - Illegal tibetan syllable - no vowel\n" + tibetan_hint,
       0},
      {"as many Tibetan letters as ASCII ones",
       {"--check"},
       "\u0F40\u0F42 ka\n",
       "",
       "<stdin>:1:1: Tibetan script in romanised input (use --from=unicode to romanise it)\n",
       1},
      {"a binary file",
       {"-", "text.txt"},
       bytes("ka\0\n"),
       bytes("\nka\0 - Illegal tibetan syllable - bad suffix\n\u0F0B\n") + text_utf8 + kax_inline,
       "<stdin>:1:1: ka\\x00 - Illegal tibetan syllable - bad suffix\n" + binary_hint +
           text_reports,
       0},
      {"a binary file, checked quietly", {"-cq"}, bytes("ka\0\n"), "", "", 1},
      {"a NUL after the end mark", {}, bytes("ka\n\x1A\0\n"), "\u0F40\u0F0B\n", "", 0},
      // Text that is not ASCII is read as UTF-8 and each character copied, in either form.
      {"characters that are not ASCII",
       {},
       "ka \u2014 kha \u00E9 \u4E2D\u6587 \U0001F600\n",
       "\u0F40\u0F0B\u2014\u0F0B\u0F41\u0F0B\u00E9\u0F0B\u4E2D\u6587\u0F0B\U0001F600\u0F0B\n",
       "",
       0},
      {"characters that are not ASCII in UTF-16",
       {"--to=utf16"},
       "ka \u2014 kha \u00E9 \u4E2D\u6587 \U0001F600\n",
       converted(u"\u0F40\u0F0B\u2014\u0F0B\u0F41\u0F0B\u00E9\u0F0B\u4E2D\u6587\u0F0B\U0001F600"
                 u"\u0F0B\r\n"),
       "",
       0},
      {"characters that are not ASCII with reports left out",
       {"--reports=none"},
       "ka\u2019 kax\u2014\n",
       "\u0F40\u2019\u0F0Bkax\u2014\u0F0B\n",
       "<stdin>:1:5: kadz - Illegal tibetan syllable - bad suffix\n",
       0},
      {"bytes that are no UTF-8",
       {},
       "ka\x80 \xE2\x80\n",
       "\u0F40\uFFFD\u0F0B\uFFFD\u0F0B\n",
       "<stdin>:1:3: invalid UTF-8\n<stdin>:1:4: invalid UTF-8\n",
       0},
      // 0x1A ends the input: what follows is not looked at.
      {"Tibetan script after the end mark", {"--check"}, "ka\n\x1A\u0F40\n", "", "", 0},
      {"an unknown option",
       {"--bogus"},
       "",
       "",
       "sylvert: unknown option '--bogus'\n" + usage_hint,
       2},
      {"a missing argument",
       {"text.txt", "-o"},
       "",
       "",
       "sylvert: option '-o' needs an argument\n" + usage_hint,
       2},
      {"a wrong format",
       {"--to=latin"},
       "",
       "",
       "sylvert: unknown output encoding 'latin' (utf8 or utf16)\n" + usage_hint,
       2},
      {"no last line end", {}, "ka", "\u0F40", "", 0},
      {"extended Wylie",
       {"--ewts"},
       "ka_ga 12/\n",
       "\u0F40 \u0F42\u0F0B\u0F21\u0F22\u0F0D\n",
       "",
       0},
      // The way back: the tsheg before each line end is the converter's own.
      {"the way back",
       {"--from=unicode"},
       "\u0F66\u0F44\u0F66\u0F0B\u0F62\u0F92\u0FB1\u0F66\u0F0D\n\u0F42\u0F61\u0F42\u0F0B\n",
       "sangs rgyas/\ng.yag\n",
       "",
       0},
      {"the way back from UTF-16, with CR LF",
       {"-f", "unicode", "--crlf"},
       bytes("\xFF\xFE\x40\x0F\x0B\x0F\r\0\n\0"),
       "ka\r\n",
       "",
       0},
      // D83D DE00 is U+1F600, copied as its UTF-8; a lone surrogate is skipped.
      {"the way back from UTF-16 past U+FFFF",
       {"--from=unicode"},
       bytes("\xFF\xFE\x40\x0F\x3D\xD8\x00\xDE\n\0\x3D\xD8\x40\x0F\n\0"),
       "ka\U0001F600\nka\n",
       "<stdin>:1:2: no romanised form for U+1F600\n<stdin>:2:1: invalid UTF-16\n",
       0},
      // An empty text as sylvert3 and --to=utf16 write it: the byte-order mark alone.
      {"the way back from an empty UTF-16 text", {"--from=unicode"}, "\xFF\xFE", "", "", 0},
      // Romanised text given to the way back: its reports, and one hint why.
      {"the way back from romanised text",
       {"--from=unicode"},
       "bkra shis\n",
       "bkra shis\n",
       "<stdin>:1:1: no romanised form for U+0062\n"
       "<stdin>: no Tibetan script found; is it romanised text?\n",
       0},
      {"the way back from UTF-16 without Tibetan",
       {"--from=unicode"},
       bytes("\xFE\xFF\0@"),
       "@",
       "<stdin>:1:1: no romanised form for U+0040\n"
       "<stdin>: no Tibetan script found; is it romanised text?\n",
       0},
      {"the way back from an empty UTF-16 text, checked",
       {"--from=unicode", "--check"},
       "\xFE\xFF",
       "",
       "",
       0},
      {"the way back reports what it cannot spell",
       {"--from=unicode"},
       "\u0F40 \u0F04\u0F05\n",
       "ka \u0F04\u0F05\n",
       "<stdin>:1:2: no romanised form for U+0020\n",
       0},
      {"the way back, checked",
       {"--from=unicode", "--check"},
       "x\xFF\n",
       "",
       "<stdin>:1:1: no romanised form for U+0078\n<stdin>:1:2: invalid UTF-8\n"
       "<stdin>: no Tibetan script found; is it romanised text?\n",
       1},
      {"the way back, extended Wylie",
       {"--from=unicode", "--ewts"},
       "\u0F40 \u0F42\u0F0B\u0F21\u0F22\u0F0D\n",
       "ka_ga 12/\n",
       "",
       0},
      {"the way back writes no UTF-16",
       {"--from=unicode", "-t", "utf16"},
       "",
       "",
       "sylvert: --from=unicode writes romanised text: --to=utf16 does not apply\n" + usage_hint,
       2},
      {"NFD from letter code: gha decomposed",
       {"--normalize=nfd", "-f", "letter-code"},
       "Ga\n",
       "\u0F42\u0FB7\u0F0B\n",
       "",
       0},
      {"an unknown normalisation form",
       {"--normalize=NFKC"},
       "",
       "",
       "sylvert: unknown normalisation form 'NFKC' (nfd or nfc)\n" + usage_hint,
       2},
      {"the way back writes no normalisation form",
       {"--from=unicode", "--normalize=nfc"},
       "",
       "",
       "sylvert: --from=unicode writes romanised text: --normalize does not apply\n" + usage_hint,
       2},
  };
}

class Command : public ::testing::TestWithParam<command_case> {};

TEST_P(Command, BytesMessagesAndStatus) {
  const command_case& c = GetParam();
  temp_dir dir;
  write_file(dir.file("text.txt"), text);
  const run_result r = run_program(sylvert, c.args, c.input, dir.path());
  EXPECT_EQ(hex(r.out), hex(c.out));
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(read_file(dir.file("text.txt")), text); // never written
}

INSTANTIATE_TEST_SUITE_P(Cases, Command, ::testing::ValuesIn(command_cases()), name_of_case());

TEST(Command, WritesToAnOutputFile) {
  temp_dir dir;
  write_file(dir.file("text.txt"), text);
  const run_result r = run_program(sylvert, {"text.txt", "-o", "out.txt"}, "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("out.txt")), text_utf8 + kax_inline);
}

// A write error names the output, a file or the standard output, whichever thread writes
// it and whatever the encoding; the help and the version too.
TEST(Command, NamesTheOutputInAWriteError) {
  if (std::system("test -w /dev/full") != 0)
    GTEST_SKIP() << "no /dev/full";
  const std::string to_file =
      text_reports + "sylvert: /dev/full: write error: No space left on device\n";
  const std::string full_standard_output =
      "sylvert: standard output: write error: No space left on device\n";
  const std::string to_standard_output = text_reports + full_standard_output;
  const struct {
    std::string arguments;
    std::string err;
  } cases[] = {
      {"text.txt -o /dev/full", to_file},
      {"text.txt -j2 -o /dev/full", to_file},
      {"text.txt --to=utf16 --output=/dev/full", to_file},
      {"text.txt > /dev/full", to_standard_output},
      {"text.txt -j2 > /dev/full", to_standard_output},
      {"text.txt --to=utf16 -j2 > /dev/full", to_standard_output},
      {"--help > /dev/full", full_standard_output},
      {"-h > /dev/full", full_standard_output},
      {"-V > /dev/full", full_standard_output},
      {"--version > /dev/full", full_standard_output},
      {"--version >&-", "sylvert: standard output: write error: Bad file descriptor\n"},
  };
  temp_dir dir;
  write_file(dir.file("text.txt"), text);
  for (const auto& c : cases) {
    const run_result r = run_shell(sylvert + " " + c.arguments, "", dir.path());
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_EQ(r.err, c.err) << c.arguments;
  }
}

// A standard output that the shell sent to an input, appended to or emptied, is refused
// before anything is read: the command would read what it writes. Anything but a regular
// file is never an input.
TEST(Command, RefusesAStandardOutputThatIsAnInput) {
  const std::string refused = "sylvert: text.txt: input file is output file\n";
  const struct {
    std::string command; // after "sylvert"
    int status;
    std::string err;
    std::string left; // what text.txt holds afterwards
  } cases[] = {
      {"text.txt >> text.txt", 2, refused, text},
      {"-j2 text.txt >> text.txt", 2, refused, text},
      {"- < text.txt >> text.txt", 2, "sylvert: -: input file is output file\n", text},
      {"text.txt > text.txt", 2, refused, ""},
      {"--to=utf16 text.txt > text.txt", 2, refused, ""},
      {"-q text.txt > /dev/null", 0, "", text},
      {"/dev/null > /dev/null", 0, "", text},
  };
  for (const auto& c : cases) {
    temp_dir dir;
    write_file(dir.file("text.txt"), text);
    // Should the refusal fail, a file size limit ends the run that grows the file.
    const run_result r = run_shell("ulimit -f 2048; " + sylvert + " " + c.command, "", dir.path());
    EXPECT_EQ(r.status, c.status) << c.command;
    EXPECT_EQ(r.err, c.err) << c.command;
    EXPECT_EQ(read_file(dir.file("text.txt")), c.left) << c.command;
  }
}

// File names and arguments, the user's bytes too, are shown with their controls escaped
// in every message of the command: a report, a file that cannot be read, an output that
// cannot be made, an unknown option.
TEST(Command, ShowsControlsInNamesEscaped) {
  const std::string escaped = "a\\x1bb\\u009bc.txt";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--check", "a\x1b"
                   "b\xC2\x9B"
                   "c.txt"},
       escaped +
           ":1:1: kadz - Illegal tibetan syllable - bad suffix; did you mean: ka, kar, kad?\n"},
      {{"n\ro.txt"}, "sylvert: n\\x0do.txt: No such file or directory\n"},
      {{"-o", "no/\x1b[2J.txt", "-"}, "sylvert: no/\\x1b[2J.txt: No such file or directory\n"},
      {{"--b\x1b]0;t\a"}, "sylvert: unknown option '--b\\x1b]0;t\\x07'\n" + usage_hint},
  };
  temp_dir dir;
  write_file(dir.file("a\x1b"
                      "b\xC2\x9B"
                      "c.txt"),
             "kax\n");
  for (const auto& c : cases) {
    const run_result r = run_program(sylvert, c.args, "", dir.path());
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.err.find("kadz") != std::string::npos ? 1 : 2);
  }
}

TEST(Command, AnswersHelpAndVersionOnTheStandardOutput) {
  temp_dir dir;
  run_result r = run_program(sylvert, {"--help"}, "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: sylvert [OPTION]... [FILE]...\n", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
  r = run_program(sylvert, {"-V"}, "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "sylvert 1.0.0\nLicensed under the Apache License, Version 2.0.\n");
}

std::string sample() {
  std::ifstream in(SAMPLES_DIR "/sample.txt", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The command's output and reports for in.txt, on one thread, against those of the stages.
void expect_the_bytes_of(const run_result& piped, const temp_dir& dir) {
  const run_result utf16 = run_program(sylvert, {"--to=utf16", "-q", "in.txt"}, "", dir.path());
  EXPECT_EQ(hex(utf16.out), hex(piped.out));
  const run_result utf8 = run_program(sylvert, {"in.txt"}, "", dir.path());
  EXPECT_EQ(hex(utf8.out), hex(utf8_lf_of(piped.out)));
  // The same report messages, each with its place; the command's in the order of their
  // places, the programs' the normaliser's first.
  std::vector<std::string> messages;
  for (std::size_t at = 0; at < utf8.err.size();) {
    const std::size_t end = utf8.err.find('\n', at);
    const std::string line = utf8.err.substr(at, end - at);
    messages.push_back(line.substr(line.find(": ") + 2));
    at = end + 1;
  }
  std::vector<std::string> printed;
  for (std::size_t at = 0; at < piped.err.size();) {
    const std::size_t end = piped.err.find('\n', at);
    std::string line = piped.err.substr(at, end - at);
    while (!line.empty() && line.front() == ' ')
      line.erase(0, 1);
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    if (!line.empty())
      printed.push_back(command::shown_on_terminal(line)); // as the command shows it
    at = end + 1;
  }
  std::sort(messages.begin(), messages.end());
  std::sort(printed.begin(), printed.end());
  EXPECT_EQ(messages, printed);
}

// The command's bytes against the two programs through a pipe, on the sample with a few
// hostile lines: UTF-16 the same bytes, UTF-8 those bytes decoded with LF line ends. Bytes
// from 0x80 up are read as UTF-8, not as sylvert3 reads them: with them, sylvert1's letter
// code read so is the second stage.
TEST(Command, GivesTheBytesOfTheTwoProgramsThroughAPipe) {
  for (const std::string hostile : {"\x01\x7F", "\x80\xFF \u00E9\u2014\U0001F600"}) {
    temp_dir dir;
    const std::string input =
        sample() + "Kax {ga} " + hostile + "\r\n" + std::string(300, 'k') + "a/\nka";
    write_file(dir.file("in.txt"), input);
    const run_result piped = through_two_stages(dir);
    ASSERT_EQ(piped.status, 0);
    expect_the_bytes_of(piped, dir);
  }
}

// Each byte LF as CR LF.
std::string crlf_of(const std::string& lf) {
  std::string crlf;
  for (const char byte : lf)
    crlf += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
  return crlf;
}

// With --crlf every line end of the output is CR LF, those that frame the reports written
// into the text too (every kind of report, in parts on several threads too, read from a
// file or a pipe, written to a file or the standard output), and so on the way back; the
// UTF-16 keeps the bytes of the two programs, whose reports are framed by LF alone.
TEST(Command, WritesEveryLineEndCrLfWithCrlf) {
  temp_dir dir;
  std::string input;
  while (input.size() < 300'000) // more than one part of 128 KiB
    input += sample() + "Kax {ga} \x80\xFF\r\nbsgrubss kha\n" + std::string(300, 'k') + "a/\n";
  input += "ka kax";
  write_file(dir.file("in.txt"), input);
  const struct {
    std::vector<std::string> args;
    bool piped;
  } paths[] = {
      {{"in.txt"}, false},
      {{}, true},
      {{"-j2", "in.txt"}, false},
      {{"-j2"}, true},
      {{"-j1", "in.txt", "-o", "out.txt"}, false},
      {{"-j3", "in.txt", "-o", "out.txt"}, false},
      {{"--reports=none", "in.txt"}, false},
      {{"--reports=none", "-j2"}, true},
  };
  for (const auto& path : paths) {
    std::vector<std::string> args = path.args;
    const bool to_file = std::find(args.begin(), args.end(), "-o") != args.end();
    const auto converted = [&](const std::vector<std::string>& with) {
      const run_result r = run_program(sylvert, with, path.piped ? input : "", dir.path());
      EXPECT_EQ(r.status, 0);
      return to_file ? read_file(dir.file("out.txt")) : r.out;
    };
    const std::string lf = converted(args);
    args.push_back("--crlf");
    const std::string crlf = converted(args);
    const std::string shown = ::testing::PrintToString(path.args);
    EXPECT_EQ(lf.find('\r'), std::string::npos) << shown;
    EXPECT_TRUE(crlf == crlf_of(lf)) << shown << ": an LF without its CR";
    const bool inline_reports = args.front() != "--reports=none";
    EXPECT_EQ(crlf.find("\r\nbsgrubss - Illegal tibetan syllable - bad postsuffix\r\n") !=
                  std::string::npos,
              inline_reports)
        << shown;
  }
  const run_result piped = through_two_stages(dir);
  ASSERT_EQ(piped.status, 0);
  for (const char* jobs : {"-j1", "-j2"}) {
    const run_result utf16 =
        run_program(sylvert, {"--to=utf16", "--crlf", jobs, "in.txt"}, "", dir.path());
    EXPECT_TRUE(utf16.out == piped.out) << jobs << ": not the programs' bytes";
  }
  // The way back, from the Tibetan with CR LF line ends.
  const std::string tibetan = run_program(sylvert, {"--crlf", "-q", "in.txt"}, "", dir.path()).out;
  const run_result back = run_program(sylvert, {"--from=unicode", "-q"}, tibetan, dir.path());
  const run_result back_crlf =
      run_program(sylvert, {"--from=unicode", "--crlf", "-q"}, tibetan, dir.path());
  EXPECT_EQ(back.out.find("\r\n"), std::string::npos);
  EXPECT_TRUE(back_crlf.out == crlf_of(back.out)) << "the way back: an LF without its CR";
}

// --to=utf16 writes one byte-order mark, on any number of threads, where an input has no
// text: empty, or ended at once by 0x1A, first, alone or among others, a file or a pipe.
TEST(Command, WritesOneByteOrderMarkWhateverTheInputs) {
  const std::string mark = "\xFF\xFE";
  const std::string ka = bytes("\x40\x0F\x0B\x0F\r\0\n\0");
  const struct {
    std::vector<std::string> inputs;
    std::string input; // the standard input
    std::string out;
  } cases[] = {
      {{"empty.txt"}, "", mark},
      {{"-"}, "", mark},
      {{"ended.txt"}, "", mark},
      {{"empty.txt", "ka.txt"}, "", mark + ka},
      {{"-", "ka.txt"}, "", mark + ka},
      {{"ka.txt", "empty.txt"}, "", mark + ka},
      {{"empty.txt", "ended.txt", "ka.txt", "empty.txt", "ka.txt"}, "", mark + ka + ka},
      {{"empty.txt", "-"}, "ka\n", mark + ka},
  };
  temp_dir dir;
  write_file(dir.file("empty.txt"), "");
  write_file(dir.file("ended.txt"), "\x1A"
                                    "ka\n");
  write_file(dir.file("ka.txt"), "ka\n");
  // sylvert3's bytes for an empty text: the mark alone.
  const run_result three = run_shell(std::string(SYLVERT3) + " empty.txt stdout:", "", dir.path());
  ASSERT_EQ(hex(three.out), hex(mark));
  for (const auto& c : cases) {
    for (const char* jobs : {"-j1", "-j2", "-j3", "-j4"}) {
      std::vector<std::string> args{"--to=utf16", jobs};
      args.insert(args.end(), c.inputs.begin(), c.inputs.end());
      const run_result r = run_program(sylvert, args, c.input, dir.path());
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(hex(r.out), hex(c.out)) << ::testing::PrintToString(args);
    }
  }
}

// --progress writes its line only to a terminal, and clears it before each report.
TEST(Command, ShowsProgressOnATerminalOnly) {
  temp_dir dir;
  write_file(dir.file("text.txt"), text);
  const run_result plain = run_program(sylvert, {"--progress", "-q", "text.txt"}, "", dir.path());
  EXPECT_EQ(plain.err, "");
  if (std::system("command -v script > /dev/null 2>&1") != 0)
    SYLVERT_SKIP_WITHOUT(
        "script is not installed (Debian package bsdutils): no terminal to show progress on");
  // script gives the command a terminal; the input comes in two reads half a second apart.
  const run_result shown =
      run_shell("script -qec \"(printf 'ka\\\\n'; sleep 0.6; printf 'ga kax\\\\n') | " + sylvert +
                    " --progress -o out.txt\" /dev/null",
                "", dir.path());
  EXPECT_NE(shown.out.find("\r<stdin>: 0.0 MB, "), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\033[K\r\033[K<stdin>:2:4: kadz - Illegal tibetan syllable"),
            std::string::npos)
      << shown.out;
  EXPECT_EQ(read_file(dir.file("out.txt")),
            "\u0F40\u0F0B\n\u0F42\u0F0B\nkadz - Illegal tibetan syllable - bad suffix\n\u0F0B\n");
}

// Lines are independent, so the command may cut a text at line ends and convert the parts
// on several threads: every number of them gives the bytes and reports of one, with lines
// far longer than a part (streamed as one), a byte-order mark at the start of the input
// and at the start of later lines, CR LF, capitals, characters that are not ASCII and
// bytes that are no UTF-8, and the byte 0x1A that ends it all.
TEST(Command, GivesTheSameOnAnyNumberOfThreads) {
  temp_dir dir;
  std::string text = "\xEF\xBB\xBF";
  for (int round = 0; text.size() < 6'000'000; ++round) {
    text += sample();
    text += "\xEF\xBB\xBF"
            "ka Kax {ga}\r\n"
            "ka\u2014kha \u00E9\U0001F600 \x80\xE2\x80\n";
    if (round % 7 == 3)
      text += std::string(1'500'000 + round, 'k') + "a/ ga\n";
  }
  write_file(dir.file("in.txt"), text);
  write_file(dir.file("ended.txt"), text.substr(0, 2'000'000) + "\x1A" + text);
  for (const std::string file : {"in.txt", "ended.txt"}) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--to=utf16"}, {"--reports=none"}}) {
      std::vector<std::string> args = options;
      args.push_back(file);
      args.push_back("-j1");
      const run_result one = run_program(sylvert, args, "", dir.path());
      ASSERT_EQ(one.status, 0);
      for (const char* jobs : {"-j2", "-j3", "-j8"}) {
        args.back() = jobs;
        const run_result many = run_program(sylvert, args, "", dir.path());
        EXPECT_EQ(many.status, 0);
        EXPECT_TRUE(many.out == one.out) << file << " " << jobs << ": the outputs differ";
        EXPECT_TRUE(many.err == one.err) << file << " " << jobs << ": the reports differ";
      }
    }
  }
}

// The parts are read 128 KiB at a time: lines that fill a read exactly, with the byte 0x1A
// that ends the input first in the next read or last in one, give the bytes of one thread.
TEST(Command, GivesTheSameWhereLinesFillAReadExactly) {
  constexpr std::size_t read_size = std::size_t{128} << 10;
  std::string line = "Kax"; // a report in each line
  while (line.size() < read_size - 1)
    line += std::string(" bkra shis").substr(0, read_size - 1 - line.size());
  line += '\n';
  std::string lines;
  for (int i = 0; i < 6; ++i)
    lines += line;
  const std::string texts[] = {
      lines + "ga\n",
      lines + "\x1A" + lines,
      lines.substr(0, lines.size() - 1) + "\x1A" + lines,
      lines.substr(0, read_size - 5) + "\n\u0F40\n" + lines,
  };
  temp_dir dir;
  for (const std::string& text : texts) {
    write_file(dir.file("in.txt"), text);
    const run_result one = run_program(sylvert, {"-j1", "in.txt"}, "", dir.path());
    ASSERT_EQ(one.status, 0);
    for (const char* jobs : {"-j2", "-j4"}) {
      const run_result many = run_program(sylvert, {jobs, "in.txt"}, "", dir.path());
      EXPECT_TRUE(many.out == one.out) << jobs << ": the outputs differ";
      EXPECT_TRUE(many.err == one.err) << jobs << ": the reports differ";
    }
  }
}

// With several threads each part of the input is looked at for Tibetan script on its own:
// the warning still gives the first letter's place in the whole input, in a later part, in
// a line longer than a part (streamed through), after a byte-order mark, and never after
// the 0x1A that ends the input.
TEST(Command, WarnsOfTibetanScriptOnAnyNumberOfThreads) {
  std::string lines; // 150000 lines without a report, after which the offsets of CR LF
  for (int k = 0; k < 150'000; ++k) // line ends and of LF ones differ
    lines += k % 2 == 0 ? "bkra shis bde legs/\r\n" : "bkra shis bde legs/\n";
  const struct {
    const char* name;
    std::string text;
    std::string place; // empty for no warning
  } cases[] = {
      {"in a later part", lines + "ka kax \u0F40 ga\n" + lines, "150001:8"},
      {"in a long line", lines + std::string(1'500'000, 'k') + "a \u0F40\n" + lines,
       "150001:1500003"},
      {"after a byte-order mark", "\xEF\xBB\xBF\u0F40 ka\n" + lines, "1:2"},
      {"after the end mark", lines + "\x1A\u0F40\n" + lines, ""},
  };
  temp_dir dir;
  for (const auto& c : cases) {
    write_file(dir.file("in.txt"), c.text);
    const run_result one = run_program(sylvert, {"--check", "-j1", "in.txt"}, "", dir.path());
    const std::string warning =
        ": Tibetan script in romanised input (use --from=unicode to romanise it)\n";
    if (c.place.empty())
      EXPECT_EQ(one.err.find(warning), std::string::npos) << c.name;
    else
      EXPECT_NE(one.err.find("in.txt:" + c.place + warning), std::string::npos) << c.name;
    for (const char* jobs : {"-j2", "-j4"}) {
      const run_result many = run_program(sylvert, {"--check", jobs, "in.txt"}, "", dir.path());
      EXPECT_TRUE(many.err == one.err) << c.name << " " << jobs << ": the reports differ";
    }
  }
}

// With --check, a rejected syllable's report suggests spellings, the same on any number of
// threads and from a file (read again around a report) or a pipe (its last bytes kept):
// after a byte-order mark, in a later part, after CR LF line ends (whose CRs the reports'
// offsets do not count), in a long line, for a syllable with an a-chung
// whose report names its last part; none where no legal syllable is near, and none next to
// a digit. Without --check the reports stay as they were.
TEST(Command, SuggestsSpellingsInACheckOnAnyNumberOfThreads) {
  std::string lines; // 150000 lines without a report, after which the offsets of CR LF
  for (int k = 0; k < 150'000; ++k) // line ends and of LF ones differ
    lines += k % 2 == 0 ? "bkra shis bde legs/\r\n" : "bkra shis bde legs/\n";
  std::string long_line; // 1.5 MB, more than a part holds
  while (long_line.size() < 1'500'000)
    long_line += "ka ";
  const std::string text = "\xEF\xBB\xBF"
                           "bsgrubss ka\n" +
                           lines + "qqqq 3kadz khye'us\n" + long_line + "sangss/\n" + lines;
  const std::string bad_postsuffix = " - Illegal tibetan syllable - bad postsuffix";
  const auto expected = [&](const std::string& in) {
    return in + ":1:1: bsgrubss" + bad_postsuffix +
           "; did you mean: bsgrubs, bsgrubsa, bsgrubsu?\n" + in +
           ":150002:1: tstststs - Illegal tibetan syllable - no vowel\n" + in +
           ":150002:7: kadz - Illegal tibetan syllable - bad suffix\n" + in +
           ":150002:16: 'us - Illegal tibetan syllable - bad suffix; did you mean: khye'u, "
           "khye'usa, khye'usu?\n" +
           in + ":150003:1500001: sangss" + bad_postsuffix + "; did you mean: sangs?\n";
  };
  temp_dir dir;
  write_file(dir.file("in.txt"), text);
  for (const char* jobs : {"-j1", "-j2", "-j4"}) {
    const run_result checked = run_program(sylvert, {"--check", jobs, "in.txt"}, "", dir.path());
    EXPECT_EQ(checked.err, expected("in.txt")) << jobs;
    EXPECT_EQ(checked.status, 1);
    const run_result piped =
        run_shell("cat in.txt | '" + sylvert + "' --check " + jobs + " -", "", dir.path());
    EXPECT_EQ(piped.err, expected("<stdin>")) << jobs << " piped";
    EXPECT_EQ(piped.status, 1);
  }
  const run_result converted = run_program(sylvert, {"--reports=none", "in.txt"}, "", dir.path());
  EXPECT_EQ(converted.err.find("did you mean"), std::string::npos);
}

// The way forward's hints look at the first 64 KiB of an input, up to the 0x1A that ends it;
// each comes once, after all the input's reports (here of a text that ends with one), and
// the same on any number of threads.
TEST(Command, HintsAtTheFirstBlockOnAnyNumberOfThreads) {
  std::string tibetan; // 3 MB of Tibetan script, some parts for the threads
  while (tibetan.size() < 3'000'000)
    tibetan += "\u0F56\u0F40\u0FB2\u0F0B\u0F64\u0F72\u0F66\u0F0D\n";
  std::string block; // 64 KiB of romanised text, the last line cut
  while (block.size() < 65536)
    block += "bkra shis bde legs/\n";
  block.resize(65536);
  const std::string nul(1, '\0');
  const std::string binary =
      "in.txt: looks like a binary file (NUL bytes); converted as text anyway\n";
  const std::string script = "in.txt: this looks like Tibetan script already; --from=unicode "
                             "converts it to romanised text\n";
  const struct {
    const char* name;
    std::string text;
    std::string hints; // the lines that end the error stream
  } cases[] = {
      {"Tibetan script", tibetan + "kax\n", script},
      {"Tibetan script past the first block", block + tibetan + "kax\n", ""},
      {"a NUL last in the first block", block.substr(0, 65535) + nul + "\n" + tibetan + "kax\n",
       binary},
      {"a NUL past the first block", block + nul + "\n" + tibetan + "kax\n", ""},
      {"a NUL after the end mark", "ka\n\x1A" + nul + tibetan + "kax\n", ""},
      {"both", nul + "\n" + tibetan + "kax\n", binary + script},
  };
  temp_dir dir;
  for (const auto& c : cases) {
    write_file(dir.file("in.txt"), c.text);
    const run_result one = run_program(sylvert, {"--check", "-j1", "in.txt"}, "", dir.path());
    const std::size_t hints = one.err.size() - c.hints.size();
    EXPECT_EQ(one.err.substr(hints), c.hints) << c.name;
    EXPECT_EQ(one.err.find(binary), one.err.find(binary, hints)) << c.name;
    EXPECT_EQ(one.err.find(script), one.err.find(script, hints)) << c.name;
    for (const char* jobs : {"-j2", "-j4"}) {
      const run_result many = run_program(sylvert, {"--check", jobs, "in.txt"}, "", dir.path());
      EXPECT_TRUE(many.err == one.err) << c.name << " " << jobs << ": the messages differ";
    }
  }
}

// Lines are independent, so GNU parallel cutting a text at line ends among several runs
// gives the bytes of one run (for text without a byte 0x1A, which ends the input of one).
TEST(Command, GivesOneRunsBytesThroughGnuParallel) {
  if (std::system("command -v parallel > /dev/null 2>&1") != 0)
    SYLVERT_SKIP_WITHOUT("GNU parallel is not installed (Debian package parallel)");
  temp_dir dir;
  std::string text;
  while (text.size() < 3'000'000)
    text += sample() + "Kax {ga}\r\n" + std::string(200'000, 'k') + "a/\n";
  write_file(dir.file("in.txt"), text);
  const run_result whole = run_program(sylvert, {"in.txt"}, "", dir.path());
  const run_result cut =
      run_shell("parallel --will-cite --pipe --keep-order --block 256k " + sylvert + " < in.txt",
                "", dir.path());
  ASSERT_EQ(cut.status, 0) << cut.err;
  EXPECT_TRUE(cut.out == whole.out)
      << "the outputs differ (" << cut.out.size() << " and " << whole.out.size() << " bytes)";
}

} // namespace
} // namespace sylvert::testing
