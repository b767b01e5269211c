// SPDX-License-Identifier: Apache-2.0
#include "converter/remembered_runs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace sylvert::converter {
namespace {

// A run's bytes as its key, first byte lowest.
std::uint64_t key_of(std::string_view run) {
  std::uint64_t key = 0;
  for (std::size_t i = run.size(); i-- > 0;)
    key = key << 8 | static_cast<unsigned char>(run[i]);
  return key;
}

// What append gives back for run, or "(none)".
std::u16string appended(const remembered_runs& runs, std::string_view run) {
  std::array<char16_t, remembered_runs::most_units> out{};
  const std::size_t size = runs.append(key_of(run), out.data());
  if (size == remembered_runs::not_found)
    return u"(none)";
  return {out.data(), size};
}

// Each kind of run comes back exactly as it was remembered: the short form (up to seven
// units of the Tibetan block, and a line end's CR LF after them) and the whole one.
TEST(RememberedRuns, GivesBackEachKindOfRunAsRemembered) {
  struct run_case {
    const char* name;
    std::string_view run;
    std::u16string units;
  };
  const run_case cases[] = {
      {"a tsheg alone", "/", u"\u0F0B"},
      {"saRs and a tsheg", "saRs/", u"\u0F66\u0F44\u0F66\u0F0B"},
      {"seven units", "bsgrub/", u"\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F0B"},
      {"eight units, kept whole", "bsgrubs/", u"\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66\u0F0B"},
      {"a line end after a syllable", "ka\n", u"\u0F40\r\n"},
      {"seven units and a line end", "bsgrubs\n",
       u"\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66\r\n"},
      {"a unit outside the block", "k1 ", u"\u0F40\u0031\u0F0B"},
      {"a line end that is not CR LF", "ka,\n", u"\u0F40\u0F0D\n"},
  };
  remembered_runs runs;
  for (const run_case& c : cases)
    runs.remember(key_of(c.run), c.units.data(), c.units.size());
  for (const run_case& c : cases)
    EXPECT_TRUE(appended(runs, c.run) == c.units) << c.name;
  EXPECT_TRUE(appended(runs, "kha/") == u"(none)");
}

// With one pair of places of each form, a third run forgets the first of its form.
TEST(RememberedRuns, ForgetsTheOldestOfAPair) {
  remembered_runs runs(1);
  const std::u16string ka = u"\u0F40\u0F0B";
  const std::u16string kha = u"\u0F41\u0F0B";
  const std::u16string ga = u"\u0F42\u0F0B";
  runs.remember(key_of("ka/"), ka.data(), ka.size());
  runs.remember(key_of("kha/"), kha.data(), kha.size());
  runs.remember(key_of("ga/"), ga.data(), ga.size());
  EXPECT_TRUE(appended(runs, "ka/") == u"(none)");
  EXPECT_TRUE(appended(runs, "kha/") == kha);
  EXPECT_TRUE(appended(runs, "ga/") == ga);
}

} // namespace
} // namespace sylvert::converter
