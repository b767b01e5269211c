// SPDX-License-Identifier: Apache-2.0
#include "normaliser/rule_table.hpp"

#include "tests/normaliser/step_runner.hpp"
#include "tests/support/reference_normaliser.hpp"
#include "tests/support/test_names.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sylvert::normaliser {
namespace {

using testing::escaped;
using testing::upper_case_report;

// Each rule, met at the start of a text: its pattern alone, and its pattern before bytes
// that lengthen no spelling, gives its replacement and consumes the pattern.
class EveryRule : public ::testing::TestWithParam<std::size_t> {};

// Only the first step is run, so what follows the pattern must neither be consumed nor change the
// replacement.
TEST_P(EveryRule, ReplacesItsPattern) {
  const rule& r = rules[GetParam()];
  using namespace std::string_literals;
  // The s suffix matters for "\0": it makes a string of one NUL byte, where a plain literal would
  // give an empty one.
  for (const std::string& after : {""s, "a"s, " "s, "\n"s, "\0"s, "ka"s}) {
    const std::string text = std::string(r.pattern) + after;
    const testing::step_outcome outcome = testing::run_step(text);
    EXPECT_EQ(outcome.consumed, r.pattern.size()) << escaped(text);
    EXPECT_EQ(escaped(outcome.replacement), escaped(r.replacement)) << escaped(text);
    // A capital that belongs to a pattern is a spelling of its own, so a matched rule neither
    // reports nor sets the flag.
    EXPECT_EQ(outcome.reports, "") << escaped(text);
    EXPECT_FALSE(outcome.lowered_capital) << escaped(text);
  }
}

// The range leaves out its end, so the last index is rules.size() - 1. GoogleTest needs distinct
// names within a suite; the rule's number, counted from 1, keeps them so even if two patterns were
// to give the same test_name.
INSTANTIATE_TEST_SUITE_P(RuleTable, EveryRule, ::testing::Range<std::size_t>(0, rules.size()),
                         [](const auto& info) {
                           return "pattern_" + testing::test_name(rules[info.param].pattern) + "_" +
                                  std::to_string(info.param + 1);
                         });

// Texts whose letter code shows the order of the rules.
struct order_case {
  // Becomes part of the test's name, so it holds only letters, digits and underscores and is not
  // repeated within a table.
  const char* name;
  // A std::string rather than a C string, so that a text can hold a NUL.
  std::string text;
  std::string letter_code;
  // The reports of all steps joined in text order; empty when no capital is lowered.
  std::string reports;
};

// GoogleTest finds this by argument-dependent lookup and prints the case through it; escaped keeps
// control bytes readable in the log.
void PrintTo(const order_case& c, std::ostream* os) {
  *os << escaped(c.text) << " -> " << escaped(c.letter_code);
}

class RuleOrder : public ::testing::TestWithParam<order_case> {};

// Runs the text to its end, so a case also shows where each step leaves the next one to begin.
TEST_P(RuleOrder, GivesTheLetterCode) {
  const order_case& c = GetParam();
  const testing::stepped_text result = testing::normalise_by_steps(c.text);
  EXPECT_EQ(escaped(result.letter_code), escaped(c.letter_code));
  EXPECT_EQ(result.reports, c.reports);
}

// Takes the capital as it stood in the text, before it was lowered.
const auto report = upper_case_report;
using namespace std::string_literals;

// "kSh" is taken whole as "F". In "kSa" no such pattern fits, so "k" is copied, "S" is lowered and
// reported, and "a" follows. "Ksh" goes the other way: "K" is lowered by itself, then "sh" gives
// "f", so a lowered letter is not joined to what comes after it.
INSTANTIATE_TEST_SUITE_P(
    Kssa, RuleOrder,
    ::testing::Values(
        // "kSh" and "k+Sh" begin with 'k', so "Sh" before them does not hide them
        order_case{"kSh", "kSh", "F", ""}, order_case{"kSha", "kSha", "Fa", ""},
        order_case{"k_plus_Sha", "k+Sha", "Fa", ""},
        order_case{"kSa_lowers_the_S", "kSa", "ksa", report('S')},
        order_case{"k_plus_Sa", "k+Sa", "k+sa", report('S')},
        order_case{"kSH", "kSH", "ksH", report('S')},
        order_case{"Ksh_lowers_the_K", "Ksh", "kf", report('K')},
        order_case{"Sh_alone_is_ssa", "Sha", "Sa", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// "n.ya" gives "n" and "y" as two codes, where "nya" gives the single "N". The point stays in
// "g.yag", but in "b.yag." both points become "/". Capital "N" does not share the rule of "n": it
// gives "L", and its point becomes "/".
INSTANTIATE_TEST_SUITE_P(
    Points, RuleOrder,
    ::testing::Values(order_case{"n_point_y", "n.ya", "nya", ""},
                      order_case{"ny_is_nya", "nya", "Na", ""},
                      order_case{"g_point_y_keeps_its_point", "g.yag", "g.yag", ""},
                      order_case{"gy_is_ga_with_ya", "gyag", "gyag", ""},
                      order_case{"other_points_are_tshegs", "b.yag.", "b/yag/", ""},
                      order_case{"sentence_end", "bsgrubs.", "bsgrubs/", ""},
                      order_case{"N_point_y", "N.y", "L/y", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// "+Y" and "+R" lower their letter without a report, unlike "+W", whose "W" is an ordinary lowered
// capital. In "k+r-i" the step at "+" already takes the "r", so "r-i" is never met and the hyphen
// becomes "/".
INSTANTIATE_TEST_SUITE_P(
    Plus, RuleOrder,
    ::testing::Values(order_case{"plus_Y_keeps_the_plus", "k+Ya", "k+ya", ""},
                      order_case{"plus_R_keeps_the_plus", "k+Ra", "k+ra", ""},
                      order_case{"plus_y_is_dropped", "k+ya", "kya", ""},
                      order_case{"plus_w_is_dropped", "k+wa", "kwa", ""},
                      order_case{"plus_r_is_dropped", "k+ra", "kra", ""},
                      order_case{"plus_W_is_a_capital", "k+Wa", "k+wa", report('W')},
                      order_case{"other_plus", "pad+ma", "pad+ma", ""},
                      order_case{"plus_plus", "++", "++", ""},
                      order_case{"plus_r_before_hyphen_i", "k+r-i", "kr/i", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A hyphen belongs to a spelling only between "r" or "l" and "i" or "I"; elsewhere it becomes "/".
// In "R-i" the "R" is lowered in a step of its own, so the result is "r/i" and not the one byte of
// "r-i".
INSTANTIATE_TEST_SUITE_P(
    Hyphens, RuleOrder,
    ::testing::Values(order_case{"r_i", "r-i", "\x1B", ""}, order_case{"r_I", "r-I", "\x11", ""},
                      order_case{"l_i", "l-i", "\x18", ""}, order_case{"l_I", "l-I", "\x19", ""},
                      order_case{"in_a_word", "mr-i ta", "m\x1B/ta", ""},
                      order_case{"r_a", "r-a", "r/a", ""}, order_case{"l_a", "l-a", "l/a", ""},
                      order_case{"lone", "-i", "/i", ""},
                      order_case{"capital_R_i", "R-i", "r/i", report('R')}),
    [](const auto& info) { return std::string(info.param.name); });

// "/" has different meanings on the two sides: in the text it becomes ",", while in the letter
// code it is what a space becomes, as "bka' 'gyur/" shows with both. Runs are not merged, so three
// bars give three commas.
INSTANTIATE_TEST_SUITE_P(
    BarsAndSlashes, RuleOrder,
    ::testing::Values(order_case{"bar", "|", ",", ""}, order_case{"two_bars", "||", ",,", ""},
                      order_case{"three_bars", "|||", ",,,", ""}, order_case{"slash", "/", ",", ""},
                      order_case{"two_slashes", "//", ",,", ""},
                      order_case{"three_slashes", "///", ",,,", ""},
                      order_case{"mixed", "/|/", ",,,", ""},
                      order_case{"after_a_syllable", "bka' 'gyur/", "bka'/'gyur,", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// "Th" is one spelling, but "TH" is "T" and then a copied "H". "Tsh" is "T" followed by "sh",
// giving "Vf", since "tsh" matches in lower case only. "GaGa" reports its capital twice, and "Ai"
// is not taken for "ai".
INSTANTIATE_TEST_SUITE_P(
    Capitals, RuleOrder,
    ::testing::Values(order_case{"TH", "TH", "VH", ""}, order_case{"Th", "Tha", "Wa", ""},
                      order_case{"Tsh", "Tsh", "Vf", ""}, order_case{"Dh", "Dha", "Ya", ""},
                      order_case{"DH", "DH", "XH", ""}, order_case{"SH", "SH", "sH", report('S')},
                      order_case{"Kha", "Kha", "Ka", report('K')},
                      order_case{"E", "E", "e", report('E')},
                      order_case{"O", "O", "o", report('O')},
                      order_case{"long_vowels", "kAkIkU", "kAkIkU", ""},
                      order_case{"each_occurrence", "GaGa", "gaga", report('G') + report('G')},
                      order_case{"Ai", "Ai", "Ai", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The longer spelling wins: "tsh" gives "Q" although "ts" alone gives "q", and "dzh" goes before
// "dz" likewise. The NUL case needs the s suffix on both strings, or they would end after "k"; it
// shows that a NUL is copied and that "k" and "h" do not join across it.
INSTANTIATE_TEST_SUITE_P(
    Spellings, RuleOrder,
    ::testing::Values(order_case{"tsh", "tsha", "Qa", ""}, order_case{"ts", "tsa", "qa", ""},
                      order_case{"dzh", "dzha", "Ja", ""}, order_case{"dz", "dza", "xa", ""},
                      order_case{"quote_n", "\"na", "Ra", ""},
                      order_case{"quote_s", "\"sa", "fa", ""},
                      order_case{"lone_quote", "\"a", "\"a", ""},
                      order_case{"colon", "a:", "aH", ""},
                      order_case{"ai_au", "kaikau", "kEkO", ""},
                      order_case{"sangs_rgyas_line", "sangs rgyas/\n", "saRs/rgyas,\n", ""},
                      order_case{"copied", "\x80\xFF\t07()'\n", "\x80\xFF\t07()'\n", ""},
                      order_case{"nul", "k\0ha"s, "k\0ha"s, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sylvert::normaliser
