// SPDX-License-Identifier: Apache-2.0
// The suggestions for rejected syllables through the public interface: the spellings of a
// syllable, the note that a report gets from the text reported on, the same whether the
// text is held whole, looked at in chunks of any size or read again; and the C functions.
#include <sylvert/sylvert.h>
#include <sylvert/sylvert.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace sylvert::testing {
namespace {

TEST(SuggestionsInterface, SpellingsForOneRejectedSyllable) {
  struct spelling_case {
    std::string_view syllable;
    std::vector<std::string> spellings;
  };
  const spelling_case cases[] = {
      {"bsgrubss", {"bsgrubs", "bsgrubsa", "bsgrubsu"}},
      {"sangss", {"sangs"}},
      {"bsgrubs", {}},                                     // legal itself
      {"ka ga", {}},                                       // two syllables
      {"kadz/", {}},                                       // a syllable and a shad
      {"", {}},                                            // nothing
      {std::string_view("bsgrubssbsgrubssbsgrubssb"), {}}, // 25 bytes, too long
  };
  for (const spelling_case& c : cases)
    EXPECT_EQ(suggest_spellings(c.syllable), c.spellings) << c.syllable;
}

// The reports of a text converted whole, each with its note.
std::vector<std::string> notes_of(std::string_view text) {
  std::vector<std::string> notes;
  for (const diagnostic_record& r : to_unicode(text, {output_format::utf8_lf}).diagnostics)
    notes.push_back(
        with_suggestions({r.kind, r.line, r.column, r.length, r.message, r.offset}, text));
  return notes;
}

TEST(SuggestionsInterface, AReportNotedFromTheTextAroundIt) {
  // The report of khye'us names its last part, 'us; a byte-order mark before the text is
  // not counted in the offsets; next to a digit, no note; a capital's report, none.
  const std::string text = "\xEF\xBB\xBF"
                           "bsgrubss ka\nkhye'us 3kadz Ka\n";
  const std::vector<std::string> expected = {
      "bsgrubss - Illegal tibetan syllable - bad postsuffix; did you mean: bsgrubs, bsgrubsa, "
      "bsgrubsu?",
      "'us - Illegal tibetan syllable - bad suffix; did you mean: khye'u, khye'usa, khye'usu?",
      "kadz - Illegal tibetan syllable - bad suffix",
      "K - illegal upper case - converting to lower",
  };
  EXPECT_EQ(notes_of(text), expected);
}

TEST(SuggestionsInterface, TheSameNotesInChunksOrReadAgain) {
  // Some lines end in CR LF, whose CRs (up to two) the reports' offsets do not count.
  std::string text = "\xEF\xBB\xBF";
  const std::string_view ends[] = {"\n", "\r\n", "\r\r\n", "\r\r\r\n"};
  for (int k = 0; k < 20000; ++k)
    text += std::string(k % 997 == 0 ? "bsgrubss khye'us ka" : "bkra shis bde legs/") +
            std::string(ends[k % 4]);
  std::vector<std::string> whole;
  for (const diagnostic_record& r : to_unicode(text, {output_format::utf8_lf}).diagnostics)
    whole.push_back(
        with_suggestions({r.kind, r.line, r.column, r.length, r.message, r.offset}, text));
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(whole.front(), "bsgrubss - Illegal tibetan syllable - bad postsuffix; did you mean: "
                           "bsgrubs, bsgrubsa, bsgrubsu?");
  // A run of three CRs keeps one, which is a syllable of its own ("\r - ... no vowel").
  EXPECT_NE(std::find(whole.begin(), whole.end(),
                      "'us - Illegal tibetan syllable - bad suffix; did you mean: khye'u, "
                      "khye'usa, khye'usu?"),
            whole.end());
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{4093}, text.size()}) {
    for (const bool again : {false, true}) {
      suggestion_notes notes;
      if (again)
        notes.read_again_by([&](std::uint64_t at, char* out, std::size_t size) {
          const std::string_view rest = std::string_view(text).substr(at);
          const std::size_t got = std::min(size, rest.size());
          std::memcpy(out, rest.data(), got);
          return got;
        });
      std::vector<std::string> noted;
      pipeline converting([](std::string_view) {},
                          [&](const diagnostic& d) { noted.push_back(notes.with_suggestions(d)); },
                          {output_format::utf8_lf});
      for (std::size_t at = 0; at < text.size(); at += chunk) {
        const std::string_view piece = std::string_view(text).substr(at, chunk);
        notes.look(piece);
        converting.feed(piece);
      }
      converting.finish();
      EXPECT_EQ(noted, whole) << chunk << (again ? ", read again" : "");
    }
  }
}

void collect(void* user, const char* data, std::size_t size) {
  static_cast<std::vector<std::string>*>(user)->emplace_back(data, size);
}

TEST(SuggestionsInterface, FromC) {
  std::vector<std::string> got;
  EXPECT_EQ(sylvert_suggest_spellings("sangss", 6, collect, &got), SYLVERT_OK);
  EXPECT_EQ(got, std::vector<std::string>{"sangs"});
  got.clear();
  EXPECT_EQ(sylvert_suggest_spellings(nullptr, 0, collect, &got), SYLVERT_OK);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(sylvert_suggest_spellings(nullptr, 3, collect, &got), SYLVERT_INVALID_ARGUMENT);
  EXPECT_EQ(sylvert_suggest_spellings("ka", 2, nullptr, &got), SYLVERT_INVALID_ARGUMENT);

  const std::string_view text = "ka sangss/\n";
  const std::string_view message = "\nsangss - Illegal tibetan syllable - bad postsuffix\n";
  const sylvert_diagnostic report{SYLVERT_BAD_POSTSUFFIX, 1, 4, 6, message.data(),
                                  message.size(),         3};
  EXPECT_EQ(sylvert_with_suggestions(&report, text.data(), text.size(), 1, collect, &got),
            SYLVERT_OK);
  EXPECT_EQ(got, std::vector<std::string>{
                     "sangss - Illegal tibetan syllable - bad postsuffix; did you mean: sangs?"});
  EXPECT_EQ(sylvert_with_suggestions(nullptr, text.data(), text.size(), 1, collect, &got),
            SYLVERT_INVALID_ARGUMENT);
  EXPECT_EQ(sylvert_with_suggestions(&report, nullptr, 4, 1, collect, &got),
            SYLVERT_INVALID_ARGUMENT);
}

} // namespace
} // namespace sylvert::testing
