// SPDX-License-Identifier: Apache-2.0
#include "converter/syllable_analyser.hpp"

#include "common/fixed_form_letters.hpp"
#include "tests/converter/recording_reporter.hpp"
#include "tests/support/bytes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sylvert::converter {
namespace {

using testing::ascii_units;
using testing::unit_names;

// Each message starts at the separator after the echo and ends with its own line feed. The
// expected units are compared whole, so a change of a single space or word in the analyser's
// wording fails every case that uses that message.
constexpr std::string_view no_vowel = " - Illegal tibetan syllable - no vowel\n";
constexpr std::string_view bad_suffix = " - Illegal tibetan syllable - bad suffix\n";
constexpr std::string_view bad_postsuffix = " - Illegal tibetan syllable - bad postsuffix\n";
constexpr std::string_view bad_cluster = " - Illegal tibetan syllable - bad prefix cluster\n";

// What a report adds to the output: a line feed, the echo, the message.
std::u16string report(std::string_view echo, std::string_view message) {
  // This line feed and the one ending the message set the report on a line of its own, even after
  // units already written: 12kg gives 12, a line feed, then the report on kg.
  std::string text = "\n";
  // The echo is passed in its romanised spelling, not in letter code, so kax is expected back as
  // kadz. It is appended by its length, which keeps a NUL inside it.
  text.append(echo).append(message);
  return ascii_units(text);
}

// The text is a view so that a case can give an explicit length and hold a NUL. Letters and
// reports share the one expected string, in the order in which they stand in the piece.
struct syllable_case {
  std::string_view text;
  std::u16string expected;
};

// Printed in hex because some texts hold control bytes such as 0x1B, or a NUL, which would not
// show in a test's name or failure message.
void PrintTo(const syllable_case& c, std::ostream* os) {
  *os << '"' << testing::hex(c.text) << '"';
}

// Shared by the suites Writing, Stacks, Reports, PointSuffix and Nul below, which differ only in
// their cases.
class AnalyseSyllable : public ::testing::TestWithParam<syllable_case> {};

// Gives the units written for one syllable, any report included. The piece is static and keeps its
// content between calls, so it must be cleared first; the result is a copy, since a view into the
// piece would change with the next call.
std::u16string analyse(std::string_view text) {
  static code_buffer piece;
  piece.clear();
  testing::recording_reporter reports;
  // A report reaches the piece through recording_reporter::deliver, which appends its text where
  // the analysis stands. That is why comparing the piece alone checks both the letters and the
  // place of the report.
  analyse_syllable(text, piece, reports);
  return std::u16string(piece.view());
}

TEST_P(AnalyseSyllable, WritesLettersOrReport) {
  // Both sides are turned into unit names, so that a mismatch shows which code units differ.
  EXPECT_EQ(unit_names(analyse(GetParam().text)), unit_names(GetParam().expected));
}

// Worked through for bsgrubs: the cluster bsgr gives prefix U+0F56, superscript U+0F66, root g and
// subscript r. The root stands under a superscript, so it takes its subjoined form, U+0F42 + 0x50
// = U+0F92, and r becomes U+0FB2. Then come the vowel U+0F74, the suffix U+0F56 and the postsuffix
// U+0F66. A vowel with no consonant before it is written on the letter U+0F68.
INSTANTIATE_TEST_SUITE_P(
    Writing, AnalyseSyllable,
    ::testing::Values(syllable_case{"", u""}, syllable_case{"(", u"("}, syllable_case{")", u")"},
                      syllable_case{"12", u"12"}, syllable_case{"12ka", u"12\u0F40"},
                      // the line sangs rgyas/: saRs/rgyas,
                      syllable_case{"saRs", u"\u0F66\u0F44\u0F66"},
                      syllable_case{"rgyas", u"\u0F62\u0F92\u0FB1\u0F66"},
                      syllable_case{"bsgrubs", u"\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66"},
                      syllable_case{"a", u"\u0F68"}, syllable_case{"ag", u"\u0F68\u0F42"},
                      syllable_case{"+", u"\u0F68"}, syllable_case{"i", u"\u0F68\u0F72"},
                      syllable_case{"kag", u"\u0F40\u0F42"}, syllable_case{"kaM", u"\u0F40\u0F7E"},
                      syllable_case{"kaMs", u"\u0F40\u0F7E\u0F66"},
                      syllable_case{"skyes", u"\u0F66\u0F90\u0FB1\u0F7A\u0F66"},
                      syllable_case{"'bras", u"\u0F60\u0F56\u0FB2\u0F66"},
                      syllable_case{"grwa", u"\u0F42\u0FB2\u0FAD"},
                      syllable_case{"kI", u"\u0F40\u0F71\u0F72"},
                      syllable_case{"kU", u"\u0F40\u0F71\u0F74"},
                      syllable_case{"kEkO", u"\u0F40\u0F7B\u0F40\u0F7D"},
                      syllable_case{"k\x1B", u"\u0F40\u0FB2\u0F80"},
                      syllable_case{"k\x11", u"\u0F40\u0FB2\u0F71\u0F80"},
                      syllable_case{"k\x18", u"\u0F40\u0FB3\u0F80"},
                      syllable_case{"\x19", u"\u0F68\u0FB3\u0F71\u0F80"},
                      syllable_case{"g.yag", u"\u0F42\u0F61\u0F42"},
                      syllable_case{"gyag", u"\u0F42\u0FB1\u0F42"},
                      syllable_case{"lhag", u"\u0F63\u0FB7\u0F42"}));

// "+" stacks what follows under what stands before it.
INSTANTIATE_TEST_SUITE_P(
    Stacks, AnalyseSyllable,
    ::testing::Values(syllable_case{"k+Sa", u"\u0F40\u0FB5"},
                      syllable_case{"k+SaM", u"\u0F40\u0FB5\u0F7E"},
                      syllable_case{"bud+Da", u"\u0F56\u0F74\u0F51\u0FA2"},
                      syllable_case{"k+a", u"\u0F40\u0FB8"}, syllable_case{"ka+", u"\u0F40\u0F68"},
                      syllable_case{"k+ya", u"\u0F40\u0FBB"}, // fixed-form ya, not a subscript
                      syllable_case{"kya", u"\u0F40\u0FB1"},
                      syllable_case{"k+rka", u"\u0F40\u0FBC\u0F90"}, // stacked head ra
                      syllable_case{"k+ska", u"\u0F40\u0F66\u0F90"},
                      syllable_case{"k+g.ya", u"\u0F40\u0F42\u0FBB"},
                      syllable_case{"pad+ma+", u"\u0F54\u0F51\u0FA8\u0F68"},
                      syllable_case{"k+Sa+k+Sa", u"\u0F40\u0FB5\u0F68\u0F90\u0FB5"}));

// The report echoes the syllable from its failing segment on; what was composed before
// stays in front of it.
INSTANTIATE_TEST_SUITE_P(
    Reports, AnalyseSyllable,
    ::testing::Values(syllable_case{"kg", report("kg", no_vowel)},
                      syllable_case{"12kg", u"12" + report("kg", no_vowel)},
                      syllable_case{"Kg", report("khg", no_vowel)},
                      syllable_case{"kax", report("kadz", bad_suffix)},
                      syllable_case{"ka1", report("ka1", bad_suffix)},
                      syllable_case{"kkax",
                                    report("kkadz", bad_suffix)}, // suffix tested before cluster
                      syllable_case{"kagz", report("kagz", bad_postsuffix)},
                      syllable_case{"kaRsd", report("kangsd", bad_postsuffix)},
                      syllable_case{"k1a", report("k1a", bad_cluster)},
                      syllable_case{"kkkkka", report("kkkkka", bad_cluster)},
                      syllable_case{"va", report("jha", bad_cluster)},
                      syllable_case{"kav", report("kajh", bad_suffix)},
                      syllable_case{"k+Sag", u"\u0F40" + report("Sag", bad_suffix)},
                      syllable_case{"bud+Dag", u"\u0F56\u0F74\u0F51" + report("dhag", bad_suffix)},
                      syllable_case{"k+SaMM", u"\u0F40" + report("SaMM", bad_suffix)},
                      syllable_case{"kakka", u"\u0F40" + report("kka", bad_cluster)},
                      syllable_case{"Kye'us", u"\u0F41\u0FB1\u0F7A" + report("'us", bad_suffix)}));

// A "." suffix writes nothing; a postsuffix after it is tested and written as usual.
INSTANTIATE_TEST_SUITE_P(PointSuffix, AnalyseSyllable,
                         ::testing::Values(syllable_case{"ka.", u"\u0F40"},
                                           syllable_case{"ka.s", u"\u0F40\u0F66"},
                                           syllable_case{"ka.g", report("ka.g", bad_postsuffix)}));

// A NUL is an ordinary byte: in no set and no cluster, and echoed as itself.
INSTANTIATE_TEST_SUITE_P(
    Nul, AnalyseSyllable,
    ::testing::Values(
        syllable_case{std::string_view("k\0a", 3),
                      report(std::string_view("k\0a", 3), bad_cluster)},
        syllable_case{std::string_view("ka\0", 3), report(std::string_view("ka\0", 3), bad_suffix)},
        syllable_case{std::string_view("\0", 1), report(std::string_view("\0", 1), no_vowel)}));

// Vowels alone make the most segments a text of 127 codes can have, one for each code, so a limit
// on segments lower than that would show here.
TEST(AnalyseSyllable, TakesEveryVowelOfTheLongestSyllable) {
  // 127 vowel-initial segments: every one is written on the letter A.
  EXPECT_EQ(analyse(std::string(127, 'a')), std::u16string(127, u'\u0F68'));
  // The first + has nothing before it to stack under and gives the full letter U+0F68; the other
  // 126 each give the subjoined form, U+0F68 + 0x50 = U+0FB8.
  std::u16string stacked = u"\u0F68";
  stacked += std::u16string(126, u'\u0FB8');
  EXPECT_EQ(analyse(std::string(127, '+')), stacked);
}

// analyse_syllable appends and must not clear or overwrite. The helper analyse starts from an
// empty piece and would not notice if it did, so this test puts a unit there first.
TEST(AnalyseSyllable, LeavesWhatThePieceAlreadyHolds) {
  static code_buffer piece;
  piece.clear();
  piece.append(u'\u0F0B');
  testing::recording_reporter reports;
  analyse_syllable("ka", piece, reports);
  EXPECT_EQ(unit_names(piece.view()), unit_names(u"\u0F0B\u0F40"));
}

// Extended Wylie's own stacks: the fixed-form ra "R+" (the normaliser's fixed_form_ra),
// checked as the ordinary ra and written U+0F6A; a stack with no vowel, which takes the
// inherent a ("r+Y"). The classic letter code reads the same bytes as before.
TEST(AnalyseSyllable, ReadsTheStacksOfExtendedWylieOnlyThere) {
  // text is only a view: the strings built below must outlive the table of cases. ewts and classic
  // are the units expected with ewts_text on and off.
  struct ewts_case {
    std::string_view text;
    std::u16string ewts;
    std::u16string classic;
  };
  // The count comes first in this constructor: one character, fixed_form_ra, to which the rest of
  // the spelling is joined.
  const std::string fixed_na = std::string(1, common::fixed_form_ra) + "+na";
  const std::string fixed_ya = std::string(1, common::fixed_form_ra) + "ya";
  const std::string fixed_nag = fixed_na + "g";
  // With ewts_text off, the fixed-form ra belongs to no cluster, so the whole syllable is
  // reported. With it on, the ra of fixed_nag is written and only the segment nag is reported,
  // because of its suffix. The rows g+han and rgya expect the same units either way: the switch
  // must not change ordinary clusters or let a stacked segment take a suffix.
  const ewts_case cases[] = {
      {fixed_na, u"\u0F6A\u0FA3", report(fixed_na, bad_cluster)},
      {fixed_ya, u"\u0F6A\u0FB1", report(fixed_ya, bad_cluster)},
      {fixed_nag, u"\u0F6A" + report("nag", bad_suffix), report(fixed_nag, bad_cluster)},
      {"r+y", u"\u0F62\u0FBB", report("r+y", bad_suffix)},
      {"sid+D", u"\u0F66\u0F72\u0F51\u0FA2", u"\u0F66\u0F72" + report("d+dh", bad_suffix)},
      {"g+han", u"\u0F42" + report("han", bad_suffix), u"\u0F42" + report("han", bad_suffix)},
      {"rgya", u"\u0F62\u0F92\u0FB1", u"\u0F62\u0F92\u0FB1"},
  };
  for (const ewts_case& c : cases)
    for (const bool ewts : {true, false}) {
      // One piece serves every round of both loops; without the clear, a round would be compared
      // together with the output of the rounds before it.
      static code_buffer piece;
      piece.clear();
      testing::recording_reporter reports;
      // The mode travels with the reporter, not as an argument of analyse_syllable, so it has to
      // be set before the call.
      reports.ewts_text = ewts;
      analyse_syllable(c.text, piece, reports);
      // The mode is added to the failure message, since each text is run twice.
      EXPECT_EQ(unit_names(piece.view()), unit_names(ewts ? c.ewts : c.classic))
          << testing::hex(c.text) << " " << ewts;
    }
}

} // namespace
} // namespace sylvert::converter
