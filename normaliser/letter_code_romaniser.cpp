// SPDX-License-Identifier: Apache-2.0
#include "normaliser/letter_code_romaniser.hpp"

#include "normaliser/conversion_rules.hpp"
#include "normaliser/rule_table.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace sylvert::normaliser {

namespace {

// Where the rule table offers two spellings of one code, the one written: the shad as
// "/", as the classic texts have it, rather than "|". Every other code takes its first
// rule: nga "ng" before "\"n", sha "sh" before "\"s", visarga "H" before ":".
inline constexpr std::array<std::string_view, 1> preferred_patterns = {"/"};

constexpr const rule* rule_of_pattern(std::string_view pattern) {
  for (const rule& r : rules)
    if (r.pattern == pattern)
      return &r;
  return nullptr;
}
static_assert(rule_of_pattern("/") != nullptr && rule_of_pattern("/")->replacement == ",");

// A rule whose pattern is its letter with a mark before it that the normaliser drops
// ("+y" is "y") is no spelling of that letter.
constexpr bool spells_its_code(const rule& r) {
  return r.replacement.size() == 1 && r.pattern.size() <= longest_spelling &&
         (r.pattern.size() == 1 || !r.pattern.ends_with(r.replacement));
}

// The spelling of a letter code of one byte, by byte value: the pattern of its rule, or
// the byte itself where no rule makes it. A byte that no spelling gives back (".", which
// stands only in g.y; the space) is still written as itself.
struct spelling {
  std::array<char, longest_spelling> bytes{};
  std::uint8_t size = 0;
};
constexpr std::array<spelling, 256> single_spellings = [] {
  std::array<spelling, 256> table{};
  auto set = [&](std::string_view code, std::string_view pattern) {
    spelling& entry = table[static_cast<unsigned char>(code[0])];
    entry.size = static_cast<std::uint8_t>(pattern.size());
    std::copy(pattern.begin(), pattern.end(), entry.bytes.begin());
  };
  for (std::size_t byte = 0; byte < 256; ++byte) {
    table[byte].size = 1;
    table[byte].bytes[0] = static_cast<char>(byte);
  }
  // A code that a rule makes takes the first such rule: "R" is spelled ng, dza "x" dz,
  // while "k", which no rule makes, stays k.
  for (std::size_t i = rules.size(); i-- > 0;)
    if (spells_its_code(rules[i]))
      set(rules[i].replacement, rules[i].pattern);
  for (const std::string_view pattern : preferred_patterns)
    set(rule_of_pattern(pattern)->replacement, pattern);
  return table;
}();

// Codes that only rules of several codes make: "ny", "+y", "+r", "g.y" (and ",,", which
// two shads spell as well).
struct joined_spelling {
  std::string_view codes;
  std::string_view pattern;
};
constexpr auto joined_spellings = [] {
  std::array<joined_spelling, 8> table{};
  std::size_t size = 0;
  for (const rule& r : rules)
    if (r.replacement.size() > 1 && r.replacement != ",,")
      table[size++] = {r.replacement, r.pattern};
  return table;
}();
static_assert(joined_spellings[2].codes == "ny" && joined_spellings[2].pattern == "n.y");

static_assert(single_spellings['R'].size == 2 && single_spellings['R'].bytes[1] == 'g');
static_assert(single_spellings['F'].size == 3 && single_spellings[','].bytes[0] == '/');
static_assert(single_spellings['y'].size == 1 && single_spellings['/'].bytes[0] == ' ');
static_assert(single_spellings['x'].size == 2 && single_spellings['\x1B'].size == 3);

} // namespace

std::size_t romanise(std::string_view letter_code, char* out) noexcept {
  std::size_t size = 0;
  for (std::size_t at = 0; at < letter_code.size();) {
    const std::string_view rest = letter_code.substr(at);
    const auto joined = std::find_if(
        joined_spellings.begin(), joined_spellings.end(),
        [&](const joined_spelling& j) { return !j.codes.empty() && rest.starts_with(j.codes); });
    if (joined != joined_spellings.end()) {
      out = std::copy(joined->pattern.begin(), joined->pattern.end(), out);
      size += joined->pattern.size();
      at += joined->codes.size();
      continue;
    }
    const spelling& s = single_spellings[static_cast<unsigned char>(rest[0])];
    out = std::copy(s.bytes.begin(), s.bytes.begin() + s.size, out);
    size += s.size;
    ++at;
  }
  return size;
}

bool reads_back_as(std::string_view romanised, std::string_view letter_code) noexcept {
  std::array<char, longest_pattern> word{};
  replacement_buffer step;
  std::size_t read = 0;
  for (std::size_t at = 0; at < romanised.size();) {
    // A step looks at up to four bytes; past the end it sees NUL bytes, which no pattern
    // holds.
    const std::size_t available = std::min(romanised.size() - at, word.size());
    std::fill(word.begin(), word.end(), '\0');
    std::copy_n(romanised.begin() + at, available, word.begin());
    at += normalise_step(word.data(), available, step);
    if (step.lowered_capital || !letter_code.substr(read).starts_with(step.view()))
      return false;
    read += step.size;
  }
  return read == letter_code.size();
}

} // namespace sylvert::normaliser
