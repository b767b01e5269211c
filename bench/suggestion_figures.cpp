// SPDX-License-Identifier: Apache-2.0
// How well the spellings suggested for a rejected syllable find what was meant: every
// distinct legal syllable of the reference data's word lists and pairs (less the half of
// the dictionary that taught the letter model of the ranking) gets one random
// edit (a letter, ".", "+" or "'" inserted, removed or replaced, or two neighbours
// swapped; fixed seed), and where the edit makes a rejected syllable, the figures count
// how often the original is the first suggestion and how often among the three (the
// same Tibetan, whatever its romanised spelling).
//
// usage: suggestion_figures DATA_DIRECTORY [LEAST_FIRST_PERCENT LEAST_AMONG_THREE_PERCENT]
// With the two floors, exits 1 when a figure falls below its floor; 77 (skipped) without
// the data.

#include "library/syllable_suggestions.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int skipped = 77;
constexpr const char* word_lists[] = {"pairs.tsv", "ewtsjs_words.tsv", "hunspell_roundtrip.tsv"};
// What an edit may put in: the small letters, and the marks of stacking and the a-chung.
constexpr std::string_view edit_symbols = "abcdefghijklmnopqrstuvwxyz.+'";

bool same_tibetan(std::string_view a, std::string_view b) {
  std::array<char, 3 * sylvert::library::longest_suggested> code_a, code_b;
  std::size_t size_a = 0, size_b = 0;
  return sylvert::library::syllable_suggester::letter_code(a, code_a.data(), size_a) &&
         sylvert::library::syllable_suggester::letter_code(b, code_b.data(), size_b) &&
         std::string_view(code_a.data(), size_a) == std::string_view(code_b.data(), size_b);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: %s DATA_DIRECTORY [LEAST_FIRST LEAST_AMONG_THREE]\n", argv[0]);
    return 2;
  }
  const std::string data = argv[1];
  sylvert::library::syllable_suggester suggester;
  std::set<std::string> syllables, learnt;
  {
    // The even rows of the dictionary taught the letter model (tools/make_syllable_frequencies.py):
    // they are left out, so that every syllable measured is one the model has not seen
    // as a whole, unless running text holds it.
    std::ifstream list(data + "/hunspell_roundtrip.tsv");
    std::string line;
    for (std::size_t number = 0; std::getline(list, line); ++number)
      if (number % 2 == 0)
        learnt.insert(line.substr(0, line.find('\t')));
  }
  bool any = false;
  for (const char* name : word_lists) {
    std::ifstream list(data + "/" + name);
    if (!list)
      continue;
    any = true;
    std::string line;
    while (std::getline(list, line)) {
      const std::string romanised = line.substr(0, line.find('\t'));
      std::size_t at = 0;
      while (at < romanised.size()) {
        const std::size_t end = std::min(romanised.find_first_of(" /_", at), romanised.size());
        const std::string syllable = romanised.substr(at, end - at);
        if (suggester.legal(syllable) && !learnt.contains(syllable))
          syllables.insert(syllable);
        at = end + 1;
      }
    }
  }
  if (!any) {
    std::printf("SKIPPED: no reference data in %s\n", data.c_str());
    return skipped;
  }

  // mt19937's numbers are the same everywhere; the distributions of <random> are not.
  std::mt19937 random(20270102);
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::size_t rejected = 0, first = 0, among_three = 0, none = 0, still_legal = 0;
  std::chrono::duration<double> spent{};
  for (const std::string& original : syllables) {
    std::string edited = original;
    const std::size_t n = original.size();
    switch (below(4)) {
    case 0: // inserted
      edited.insert(below(n + 1), 1, edit_symbols[below(edit_symbols.size())]);
      break;
    case 1: // removed
      edited.erase(below(n), 1);
      break;
    case 2: { // replaced by another
      const std::size_t at = below(n);
      char put;
      do
        put = edit_symbols[below(edit_symbols.size())];
      while (put == edited[at]);
      edited[at] = put;
      break;
    }
    default: { // two different neighbours swapped; one letter alone gets a letter more
      if (n < 2) {
        edited.insert(below(n + 1), 1, edit_symbols[below(edit_symbols.size())]);
        break;
      }
      const std::size_t at = below(n - 1);
      std::swap(edited[at], edited[at + 1]);
      break;
    }
    }
    if (edited.empty() || suggester.legal(edited)) {
      ++still_legal;
      continue;
    }
    ++rejected;
    const auto started = std::chrono::steady_clock::now();
    const sylvert::library::suggestions found = suggester.suggest(edited);
    spent += std::chrono::steady_clock::now() - started;
    if (found.count == 0)
      ++none;

    for (std::size_t k = 0; k < found.count; ++k) {
      if (same_tibetan(found.items[k].view(), original)) {
        first += k == 0;
        ++among_three;
        break;
      }
    }
  }
  const auto percent = [&](std::size_t count) {
    return rejected == 0 ? 0.0 : 100.0 * static_cast<double>(count) / static_cast<double>(rejected);
  };
  std::printf("legal syllables: %zu; edits still legal: %zu; rejected: %zu\n", syllables.size(),
              still_legal, rejected);
  std::printf("original first: %.1f %%; among three: %.1f %%; no suggestion: %.1f %%\n",
              percent(first), percent(among_three), percent(none));
  std::printf("time per rejected syllable: %.1f us\n",
              rejected == 0 ? 0.0 : 1e6 * spent.count() / static_cast<double>(rejected));
  if (argc == 4) {
    const double least_first = std::atof(argv[2]), least_three = std::atof(argv[3]);
    if (percent(first) < least_first || percent(among_three) < least_three) {
      std::printf("below the floors: first %.1f %%, among three %.1f %%\n", least_first,
                  least_three);
      return 1;
    }
  }
  return 0;
}
