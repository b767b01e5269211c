// SPDX-License-Identifier: Apache-2.0
#include "library/syllable_suggestions.hpp"
#include "library/syllable_steps.hpp"

#include "converter/diagnostics.hpp"
#include "converter/line_scanner.hpp"
#include "converter/syllable_analyser.hpp"
#include "normaliser/conversion_rules.hpp"

#include <algorithm>
#include <utility>

namespace sylvert::library {
namespace {

struct weighted_syllable {
  std::string_view syllable;
  std::uint8_t weight;
};

constexpr weighted_syllable frequencies[] = {
#include "library/syllable_frequencies.inc"
};

struct counted_trigram {
  std::string_view letters;
  std::uint32_t count;
};

constexpr counted_trigram trigrams[] = {
#include "library/letter_trigrams.inc"
};

template <typename Entry, std::size_t N>
constexpr bool sorted(const Entry (&entries)[N], std::string_view Entry::*key) {
  for (std::size_t k = 1; k < N; ++k)
    if (!(entries[k - 1].*key < entries[k].*key))
      return false;
  return true;
}
static_assert(sorted(frequencies, &weighted_syllable::syllable), "searched by halves");
static_assert(sorted(trigrams, &counted_trigram::letters), "searched by halves");

// Costs are counted in 1/65,536 of a bit, in integers: the same on every machine, whatever
// its floating point does with a sum of products.
using cost = std::int64_t;
constexpr cost bit = cost{1} << 16;

// -log2(chance / 2^32) for 0 < chance <= 2^32, in 1/65,536 of a bit: the whole bits from
// the highest bit set, the fraction by squaring, one bit of it a square.
constexpr cost bits_below_one(std::uint64_t chance) {
  if (chance >= (std::uint64_t{1} << 32))
    return 0;
  int whole = 0;
  while (chance < (std::uint64_t{1} << 31)) {
    chance <<= 1;
    ++whole;
  }
  // chance / 2^31 is in [1, 2): its log2 is the fraction taken away.
  cost fraction = 0;
  for (int k = 15; k >= 0; --k) {
    chance = (chance * chance) >> 31;
    if (chance >= (std::uint64_t{1} << 32)) {
      chance >>= 1;
      fraction += cost{1} << k;
    }
  }
  // chance = 2^(31 - whole) * 2^fraction: 32 - log2(chance) bits.
  return (cost{whole} + 1) * bit - fraction;
}
static_assert(bits_below_one(std::uint64_t{1} << 32) == 0);
static_assert(bits_below_one(std::uint64_t{1} << 30) == 2 * bit);
static_assert(bits_below_one(std::uint64_t{3} << 30) == 27200); // log2(4/3): 0.41504 bit

// The letter code of running text as a model of three letters: what a spelling costs,
// code after code, by the code's chance after the two before it, mixed with its chance
// after the one before and, a little, its chance alone, so that three codes the text
// never had cost much but not without end (bsgrubs some 27 bits, bsgr+bs some 50).
class trigram_model {
public:
  trigram_model() {
    for (const counted_trigram& entry : trigrams) {
      const std::size_t b = index(entry.letters[1]), c = index(entry.letters[2]);
      pairs_[b][c] += entry.count;
      after_[b] += entry.count;
      alone_[c] += entry.count;
      total_ += entry.count;
    }
  }

  cost bits(std::string_view letter_code) const {
    cost sum = 0;
    char a = '^', b = '^';
    for (std::size_t k = 0; k <= letter_code.size(); ++k) {
      const char c = k < letter_code.size() ? letter_code[k] : '$';
      sum += letter_bits(a, b, c);
      a = b;
      b = c;
    }
    return sum;
  }

private:
  static constexpr std::size_t symbols = 128;
  static std::size_t index(char c) { return static_cast<unsigned char>(c) & (symbols - 1); }

  static std::uint32_t count_of(std::string_view letters) {
    const auto* found = std::lower_bound(
        std::begin(trigrams), std::end(trigrams), letters,
        [](const counted_trigram& entry, std::string_view key) { return entry.letters < key; });
    return found != std::end(trigrams) && found->letters == letters ? found->count : 0;
  }

  // The chance of c after a and b, as a fraction of 2^32: by hundredths, 1 from c alone,
  // 10 from c after b, 89 from c after a and b.
  cost letter_bits(char a, char b, char c) const {
    const std::array<char, 3> three{a, b, c};
    const std::size_t ib = index(b), ic = index(c);
    constexpr std::uint64_t one = std::uint64_t{1} << 32;
    std::uint64_t chance = one / 100 * (alone_[ic] + 1) / (total_ + symbols);
    if (after_[ib] > 0)
      chance += one / 100 * 10 * pairs_[ib][ic] / after_[ib];
    // The count of the first two as a context is that of "ab" followed by anything.
    if (const std::uint32_t context = context_count(a, b); context > 0)
      chance += one / 100 * 89 * count_of({three.data(), 3}) / context;
    return bits_below_one(std::max<std::uint64_t>(chance, 1));
  }

  static std::uint32_t context_count(char a, char b) {
    const std::array<char, 2> two{a, b};
    const std::string_view key(two.data(), 2);
    const auto* first = std::lower_bound(
        std::begin(trigrams), std::end(trigrams), key,
        [](const counted_trigram& entry, std::string_view k) { return entry.letters < k; });
    std::uint32_t sum = 0;
    for (; first != std::end(trigrams) && first->letters.starts_with(key); ++first)
      sum += first->count;
    return sum;
  }

  std::array<std::array<std::uint32_t, symbols>, symbols> pairs_{};
  std::array<std::uint32_t, symbols> after_{};
  std::array<std::uint32_t, symbols> alone_{};
  std::uint64_t total_ = 0;
};

const trigram_model& letter_model() {
  static const trigram_model model;
  return model;
}

// What an edit may insert or put in a letter's place: the small letters, the capitals
// that begin a spelling of the romanisation (T, D, N, Sh: the retroflex letters; M, H: the
// marks; A, I, U: the long vowels; not K, which is only kha lowered), and
// the three marks of stacking and of the a-chung.
struct edit_alphabet {
  std::array<char, 64> symbols{};
  std::size_t size = 0;
  edit_alphabet() {
    for (char c = 'a'; c <= 'z'; ++c)
      symbols[size++] = c;
    for (char c = 'A'; c <= 'Z'; ++c) {
      // Before a vowel (Ta, Ma) or before an h (Sha, ssa).
      bool spells = false;
      for (const char next : {'a', 'h'}) {
        std::array<char, 4> word{c, next, 'a', '\0'};
        normaliser::replacement_buffer step;
        normaliser::normalise_step(word.data(), 3, step);
        spells = spells || !step.lowered_capital;
      }
      if (spells)
        symbols[size++] = c;
    }
    for (const char c : {'.', '+', '\''})
      symbols[size++] = c;
  }
};

const edit_alphabet& alphabet() {
  static const edit_alphabet symbols;
  return symbols;
}

// What each kind of slip costs (see the header): the letter a slip put in or typed for
// another is a guess among some thirty, log2(30) bits and a little more.
constexpr cost doubled = bit, swapped = 0, removed = 7 * bit, inserted = 0, replaced = 7 * bit;
// A syllable's weight in running text counts half a bit a unit.
constexpr cost frequency_bits = bit / 2;

struct candidate {
  suggestion spelling;
  std::array<char, 3 * longest_suggested> code{};
  std::uint8_t code_size = 0;
  cost score = 0;
  std::string_view code_view() const noexcept { return {code.data(), code_size}; }
  // Lower first; level scores by shorter letter code, then by spelling.
  bool before(const candidate& other) const noexcept {
    if (score != other.score)
      return score < other.score;
    if (code_size != other.code_size)
      return code_size < other.code_size;
    return spelling.view() < other.spelling.view();
  }
};

// The best few candidates so far, one per letter code.
struct best_candidates {
  std::array<candidate, most_suggestions> kept{};
  std::size_t count = 0;

  void offer(const candidate& next) {
    for (std::size_t k = 0; k < count; ++k) {
      if (kept[k].code_view() != next.code_view())
        continue;
      if (next.before(kept[k])) {
        kept[k] = next;
        settle(k);
      }
      return;
    }
    if (count < kept.size()) {
      kept[count] = next;
      settle(count++);
    } else if (next.before(kept[count - 1])) {
      kept[count - 1] = next;
      settle(count - 1);
    }
  }
  void settle(std::size_t k) {
    for (; k > 0 && kept[k].before(kept[k - 1]); --k)
      std::swap(kept[k], kept[k - 1]);
  }
};

} // namespace

unsigned syllable_weight(std::string_view romanised) noexcept {
  const auto* found = std::lower_bound(
      std::begin(frequencies), std::end(frequencies), romanised,
      [](const weighted_syllable& entry, std::string_view key) { return entry.syllable < key; });
  return found != std::end(frequencies) && found->syllable == romanised ? found->weight : 0;
}

syllable_suggester::syllable_suggester() = default;
syllable_suggester::~syllable_suggester() = default;

bool syllable_suggester::letter_code(std::string_view romanised, char* out,
                                     std::size_t& size) noexcept {
  size = 0;
  return read_syllable_steps(romanised, [&](std::size_t, bool, char letter) {
    out[size++] = letter;
    return true;
  });
}

bool syllable_suggester::legal_code(std::string_view letter_code) {
  if (!written_)
    written_ = std::make_unique<converter::code_buffer>();
  return converter::writes_without_report(letter_code, *written_);
}

bool syllable_suggester::legal(std::string_view romanised) {
  if (romanised.empty() || romanised.size() > longest_suggested)
    return false;
  std::array<char, 3 * longest_suggested> code;
  std::size_t size = 0;
  return letter_code(romanised, code.data(), size) && legal_code({code.data(), size});
}

suggestions syllable_suggester::suggest(std::string_view romanised) {
  suggestions found;
  if (romanised.empty() || romanised.size() > longest_suggested || legal(romanised))
    return found;
  best_candidates best;
  candidate next;
  const auto consider = [&](std::string_view spelling, cost slip) {
    // At least one letter: "'" or "+" alone is no syllable to suggest.
    if (std::none_of(spelling.begin(), spelling.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
      return;
    std::size_t size = 0;
    if (!letter_code(spelling, next.code.data(), size) || !legal_code({next.code.data(), size}))
      return;
    next.code_size = static_cast<std::uint8_t>(size);
    std::copy(spelling.begin(), spelling.end(), next.spelling.text.begin());
    next.spelling.size = static_cast<std::uint8_t>(spelling.size());
    next.score = slip + letter_model().bits({next.code.data(), size}) -
                 frequency_bits * syllable_weight(spelling);
    best.offer(next);
  };
  const std::size_t n = romanised.size();
  std::array<char, longest_suggested + 1> edited;
  const edit_alphabet& symbols = alphabet();
  // Removed: a letter typed twice ("bsgrubss") costs least.
  for (std::size_t at = 0; at < n; ++at) {
    std::copy(romanised.begin(), romanised.begin() + at, edited.begin());
    std::copy(romanised.begin() + at + 1, romanised.end(), edited.begin() + at);
    const bool twice = (at > 0 && romanised[at - 1] == romanised[at]) ||
                       (at + 1 < n && romanised[at + 1] == romanised[at]);
    consider({edited.data(), n - 1}, twice ? doubled : removed);
  }
  // Swapped neighbours.
  for (std::size_t at = 0; at + 1 < n; ++at) {
    if (romanised[at] == romanised[at + 1])
      continue;
    std::copy(romanised.begin(), romanised.end(), edited.begin());
    std::swap(edited[at], edited[at + 1]);
    consider({edited.data(), n}, swapped);
  }
  // Replaced.
  for (std::size_t at = 0; at < n; ++at) {
    std::copy(romanised.begin(), romanised.end(), edited.begin());
    for (std::size_t s = 0; s < symbols.size; ++s) {
      if (symbols.symbols[s] == romanised[at])
        continue;
      edited[at] = symbols.symbols[s];
      consider({edited.data(), n}, replaced);
    }
  }
  // Inserted, when the result still fits.
  if (n < longest_suggested) {
    for (std::size_t at = 0; at <= n; ++at) {
      std::copy(romanised.begin(), romanised.begin() + at, edited.begin());
      std::copy(romanised.begin() + at, romanised.end(), edited.begin() + at + 1);
      for (std::size_t s = 0; s < symbols.size; ++s) {
        edited[at] = symbols.symbols[s];
        consider({edited.data(), n + 1}, inserted);
      }
    }
  }
  for (std::size_t k = 0; k < best.count; ++k)
    found.items[k] = best.kept[k].spelling;
  found.count = best.count;
  return found;
}

} // namespace sylvert::library
