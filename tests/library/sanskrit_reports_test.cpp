// SPDX-License-Identifier: Apache-2.0
// Rejected syllables that are Sanskrit, told apart from Tibetan misspellings: their kind in
// every front end's records, the note that a check of the text gives them, and the text
// and messages, which stay those of the rule the syllable fails.
#include <sylvert/sylvert.h>
#include <sylvert/sylvert.hpp>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace sylvert::testing {
namespace {

struct syllable_case {
  std::string_view syllable;
  diagnostic_kind kind;
  std::string_view note; // what with_suggestions adds to the message
};

// Sanskrit by its signs, by the stack that "+" makes legal, or neither: a Tibetan
// misspelling, which keeps its kind and its suggestions.
const syllable_case cases[] = {
    {"phaT", diagnostic_kind::sanskrit, "; Sanskrit spelling"},  // retroflex ta
    {"paN", diagnostic_kind::sanskrit, "; Sanskrit spelling"},   // retroflex na
    {"duHkh", diagnostic_kind::sanskrit, "; Sanskrit spelling"}, // the visarga
    {"ratna", diagnostic_kind::sanskrit, "; Sanskrit stack without +: rat+na?"},
    {"tantra", diagnostic_kind::sanskrit, "; Sanskrit stack without +: tan+tra?"},
    {"buddha", diagnostic_kind::sanskrit, "; Sanskrit stack without +: bud+dha?"},
    {"lakShmI", diagnostic_kind::sanskrit, "; Sanskrit stack without +: lakSh+mI?"},
    {"bsgrubss", diagnostic_kind::bad_postsuffix, "; did you mean: bsgrubs, bsgrubsa, bsgrubsu?"},
    {"tshogz", diagnostic_kind::bad_postsuffix, "; did you mean: tshogs, tshog, tshogze?"},
    // Letters only Tibetan writes: the a-chung, za, the "." after a prefix.
    {"khye'us", diagnostic_kind::bad_suffix, "; did you mean: khye'u, khye'usa, khye'usu?"},
    {"ratza", diagnostic_kind::bad_prefix_cluster, ""},
    {"g.yaT", diagnostic_kind::bad_suffix, ""},
    // A prefix before a cluster the table lacks: no stack between two vowels.
    {"bswa", diagnostic_kind::bad_prefix_cluster, ""},
    // After two vowels r may not close the syllable, stacked or not (kar+mar).
    {"karmar", diagnostic_kind::bad_suffix, ""},
};

TEST(SanskritReports, TellsSanskritFromTibetanMisspellings) {
  for (const syllable_case& c : cases) {
    const std::string text = "ka " + std::string(c.syllable) + " ga\n";
    const result converted = to_unicode(text, {output_format::utf8_lf});
    ASSERT_EQ(converted.diagnostics.size(), 1u) << c.syllable;
    const diagnostic_record& r = converted.diagnostics[0];
    EXPECT_EQ(kind_name(r.kind), std::string(kind_name(c.kind))) << c.syllable;
    const std::string message(without_frame(r.message));
    const std::string noted =
        with_suggestions({r.kind, r.line, r.column, r.length, r.message, r.offset}, text);
    if (c.note.empty())
      EXPECT_TRUE(noted.starts_with(message + "; did you mean") || noted == message) << noted;
    else
      EXPECT_EQ(noted, message + std::string(c.note)) << c.syllable;
  }
}

// The kind is a classification: the text, with its reports, and the messages are those of
// the rule the syllable fails, as the classic programs write them.
TEST(SanskritReports, TextAndMessagesStayThoseOfTheRule) {
  const result converted = to_unicode("ratna phaT\n", {output_format::utf8_lf});
  ASSERT_EQ(converted.diagnostics.size(), 2u);
  EXPECT_EQ(converted.diagnostics[0].message,
            "tna - Illegal tibetan syllable - bad prefix cluster");
  EXPECT_EQ(converted.diagnostics[1].message, "phaT - Illegal tibetan syllable - bad suffix");
  for (const diagnostic_record& r : converted.diagnostics)
    EXPECT_NE(converted.text.find(r.message), std::string::npos) << r.message;
}

// The converter stage reads the letter code itself: the same kind.
TEST(SanskritReports, TheConverterStageTellsThemApartToo) {
  const result converted = convert("phaV rat+na ratna\n", {output_format::utf8_lf});
  std::vector<std::string> kinds;
  for (const diagnostic_record& r : converted.diagnostics)
    kinds.emplace_back(kind_name(r.kind));
  EXPECT_EQ(kinds, (std::vector<std::string>{"sanskrit", "sanskrit"}));
}

// A caller that wants only the Tibetan misspellings leaves out one kind, in C as in C++.
TEST(SanskritReports, FilteredByKindInC) {
  std::vector<int> kinds;
  sylvert_options settings = sylvert_default_options();
  settings.format = SYLVERT_UTF8_LF;
  sylvert_handle* handle = sylvert_create(
      SYLVERT_PIPELINE, &settings, [](void*, const char*, size_t) {},
      [](void* user, const sylvert_diagnostic* d) {
        if (d->kind != SYLVERT_SANSKRIT)
          static_cast<std::vector<int>*>(user)->push_back(d->kind);
      },
      &kinds);
  ASSERT_NE(handle, nullptr);
  const std::string_view text = "ratna bsgrubss phaT kax\n";
  ASSERT_EQ(sylvert_feed(handle, text.data(), text.size()), SYLVERT_OK);
  ASSERT_EQ(sylvert_finish(handle), SYLVERT_OK);
  sylvert_free(handle);
  EXPECT_EQ(kinds, (std::vector<int>{SYLVERT_BAD_POSTSUFFIX, SYLVERT_BAD_SUFFIX}));
}

} // namespace
} // namespace sylvert::testing
