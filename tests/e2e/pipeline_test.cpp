// SPDX-License-Identifier: Apache-2.0
// The whole way from romanised Tibetan to Unicode: sylvert1, then sylvert3 on what it
// wrote, through a pipe and through a file between them.
#include "tests/support/bytes.hpp"
#include "tests/support/process.hpp"
#include "tests/support/reference_normaliser.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sylvert::testing {
namespace {

const std::string sylvert1 = SYLVERT1;
const std::string sylvert3 = SYLVERT3;

struct both_ways {
  run_result piped;      // the UTF-16LE on the standard output
  std::string piped_err; // sylvert1's reports, then sylvert3's
  run_result through_file;
  std::string letter_code;
};

// Runs romanised through the pair of programs, once piped and once with a file between.
both_ways run_pipeline(const std::string& romanised) {
  temp_dir dir;
  write_file(dir.file("text.txt"), romanised);
  both_ways result;
  result.piped = run_shell("'" + sylvert1 + "' text.txt stdout: 2>one.err | '" + sylvert3 +
                               "' stdin: text.utf16 2>three.err && cat text.utf16",
                           "", dir.path());
  result.piped_err = read_file(dir.file("one.err")) + read_file(dir.file("three.err"));
  const run_result first = run_program(sylvert1, {"text.txt", "text.lc"}, "", dir.path());
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, "");
  result.letter_code = read_file(dir.file("text.lc"));
  result.through_file = run_program(sylvert3, {"text.lc", "stdout:"}, "", dir.path());
  result.through_file.err = first.err + result.through_file.err;
  return result;
}

void expect_same_both_ways(const both_ways& result) {
  EXPECT_EQ(result.piped.status, 0);
  EXPECT_EQ(result.through_file.status, 0);
  EXPECT_TRUE(result.piped.out == result.through_file.out)
      << "the pipe and the file give different bytes";
  EXPECT_EQ(result.piped_err, result.through_file.err);
}

// sangs rgyas/ to the last byte: saRs/rgyas, in letter code, then sa nga sa, tsheg,
// ra ga(subjoined) ya(subscript) sa, shad, and CR LF without a tsheg after the shad.
TEST(Pipeline, WritesTheLineSangsRgyasByteForByte) {
  const both_ways result = run_pipeline("sangs rgyas/\n");
  const std::string expected("\xFF\xFE\x66\x0F\x44\x0F\x66\x0F\x0B\x0F\x62\x0F\x92\x0F\xB1\x0F"
                             "\x66\x0F\x0D\x0F\x0D\x00\x0A\x00",
                             24);
  EXPECT_EQ(result.letter_code, "saRs/rgyas,\n");
  EXPECT_EQ(hex(result.piped.out), hex(expected));
  EXPECT_EQ(result.piped_err, "");
  expect_same_both_ways(result);
}

// The code units of UTF-16LE output after its byte-order mark, for readable failures.
std::u16string units_after_the_mark(const std::string& bytes) {
  std::u16string units;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8));
  return units;
}

struct fixture {
  const char* name;
  std::string romanised;
  std::u16string tibetan; // the output after the byte-order mark
  std::string reports;    // both programs' error streams, sylvert1's first
};

void PrintTo(const fixture& f, std::ostream* os) { *os << escaped(f.romanised); }

class PipelineTexts : public ::testing::TestWithParam<fixture> {};

TEST_P(PipelineTexts, ConvertsToUnicode) {
  const fixture& f = GetParam();
  const both_ways result = run_pipeline(f.romanised);
  EXPECT_EQ(unit_names(units_after_the_mark(result.piped.out)), unit_names(f.tibetan));
  EXPECT_EQ(hex(result.piped.out), hex(converted(f.tibetan)));
  EXPECT_EQ(result.piped_err, f.reports);
  expect_same_both_ways(result);
}

const std::u16string line_end = u"\r\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, PipelineTexts,
    ::testing::Values(
        // ba ka 'a, tsheg, 'a ga ya(subscript) u ra, shad
        fixture{"bka_gyur", "bka' 'gyur/\n",
                u"\u0F56\u0F40\u0F60\u0F0B\u0F60\u0F42\u0FB1\u0F74\u0F62\u0F0D" + line_end, ""},
        fixture{"crlf_lines", "bka' 'gyur/\r\nbka'/\r\n",
                u"\u0F56\u0F40\u0F60\u0F0B\u0F60\u0F42\u0FB1\u0F74\u0F62\u0F0D\r\n"
                u"\u0F56\u0F40\u0F60\u0F0D\r\n",
                ""},
        // a o anusvara; ma; nna(retroflex) i; pa da ma(subjoined) e; ha long-u anusvara
        fixture{"mantra", "oM ma Ni pad+me hUM/\n",
                u"\u0F68\u0F7C\u0F7E\u0F0B\u0F58\u0F0B\u0F4E\u0F72\u0F0B\u0F54\u0F51\u0FA8\u0F7A"
                u"\u0F0B\u0F67\u0F71\u0F74\u0F7E\u0F0D" +
                    line_end,
                ""},
        // kssa twice, la kssa ma(subjoined) long-i
        fixture{"kssa", "kSha k+Sha lakSh+mI/\n",
                u"\u0F69\u0F0B\u0F69\u0F0B\u0F63\u0F69\u0FA8\u0F71\u0F72\u0F0D" + line_end, ""},
        // prefix ga before root ya, as against ga with subscript ya
        fixture{"g_point_y", "g.yag gyag/\n",
                u"\u0F42\u0F61\u0F42\u0F0B\u0F42\u0FB1\u0F42\u0F0D" + line_end, ""},
        // pa nna dda(subjoined) i; ta
        fixture{"retroflex", "paN+Di ta/\n",
                u"\u0F54\u0F4E\u0F9C\u0F72\u0F0B\u0F4F\u0F0D" + line_end, ""},
        fixture{"aspirates", "dzha dza/\n", u"\u0F5C\u0F0B\u0F5B\u0F0D" + line_end, ""},
        fixture{"vocalic_r", "a mr-i ta/\n",
                u"\u0F68\u0F0B\u0F58\u0FB2\u0F80\u0F0B\u0F4F\u0F0D" + line_end, ""},
        fixture{"digits", "lo 2024/\n", u"\u0F63\u0F7C\u0F0B2024\u0F0D" + line_end, ""},
        fixture{"line_end_after_a_syllable", "bod\n", u"\u0F56\u0F7C\u0F51\u0F0B" + line_end, ""},
        fixture{"capital", "Bod/\n", u"\u0F56\u0F7C\u0F51\u0F0D" + line_end,
                upper_case_report('B')},
        fixture{"illegal_syllable", "bsgrubss/\n",
                ascii_units("\nbsgrubss - Illegal tibetan syllable - bad postsuffix\n") +
                    u"\u0F0D" + line_end,
                "\nbsgrubss - Illegal tibetan syllable - bad postsuffix\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bundled sample: a page of ordinary text, Sanskrit and a few misspellings.
TEST(Pipeline, ConvertsTheSampleTheSameThroughAPipeAndAFile) {
  const std::string sample = read_file(SAMPLES_DIR "/sample.txt");
  ASSERT_GT(sample.size(), 500u);
  const both_ways result = run_pipeline(sample);
  expect_same_both_ways(result);
  EXPECT_GT(result.piped.out.size(), sample.size());
  // the deliberate misspellings are reported (the golden test holds the exact text)
  const std::string reports = result.piped_err;
  EXPECT_NE(reports.find(upper_case_report('B')), std::string::npos);
  EXPECT_NE(reports.find(upper_case_report('R')), std::string::npos);
  EXPECT_NE(reports.find(upper_case_report('K')), std::string::npos);
  EXPECT_NE(reports.find(upper_case_report('S')), std::string::npos);
  EXPECT_NE(reports.find("bsgrubss - Illegal tibetan syllable - bad postsuffix"),
            std::string::npos);
}

} // namespace
} // namespace sylvert::testing
