// SPDX-License-Identifier: Apache-2.0
#pragma once
// Real text repeats itself: a few hundred syllables make up most of a page, and a
// syllable with the tsheg or shad after it is written the same way wherever it stands.
// So the converter remembers the units that scan_step wrote for a run of bytes up to and
// including the first syllable end, and appends them again when the same bytes come
// back, without scanning and analysing them again: saRs/ is remembered as U+0F66 U+0F44
// U+0F66 U+0F0B, and a tsheg after a shad, "/" alone, as U+0F0B. What scan_step writes
// for such a run depends on nothing else, but for a line end, which looks back at the byte
// before it: a line end after a syllable is remembered with it, a line end alone is not.
// Runs that reported anything are never remembered: each occurrence reports itself.
//
// The key is the run, up to eight bytes (seven codes and their end), as one word, first
// byte lowest. Its end byte is not NUL, so no key is 0, which marks an empty place. A
// hash of the key chooses a pair of places, one cache line; a new key takes the first
// place and moves the key there to the second, whose key is forgotten.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace sylvert::converter {

class remembered_runs {
public:
  static constexpr std::size_t longest_run = 8;
  // 2^15 places, 1 MiB. Real text has tens of thousands of distinct runs (a 100 MB
  // corpus of Kangyur phrases and dictionary syllables: 38,878), which 2^13 places kept
  // missing. Converter CPU time on that corpus, median of 7: 661 ms with 2^13, 555 ms with
  // 2^15, 571 ms with 2^16; on the generated corpus, whose runs fit any of them, 448, 453
  // and 467 ms.
  static constexpr unsigned most_bits = 15;

  static constexpr std::size_t most_units = 11;

  struct run {
    std::uint64_t key;
    std::uint8_t size;
    std::array<char16_t, most_units> units;
  };
  static_assert(sizeof(run) == 32);

  // 2^bits places (bits from 1 to most_bits): tests and fuzzers make the cache tiny, so
  // that runs are evicted and both places of a pair are used, and so cheap to make.
  explicit remembered_runs(unsigned bits = most_bits)
      : shift_(64 - bits), places_(std::make_unique<pair[]>(std::size_t{1} << (bits - 1))) {}

  // The place of the pair for key that holds it, if either does; the first place
  // otherwise. The place is chosen without a branch: which of the two holds a key is no
  // more predictable than the text.
  const run& find(std::uint64_t key) const noexcept {
    const run* pair = pair_of(key);
    return pair[pair[1].key == key ? 1 : 0];
  }

  // Remembers units[0, size) under key; size is at most most_units.
  void remember(std::uint64_t key, const char16_t* units, std::size_t size) noexcept {
    run* const pair = pair_of(key);
    pair[1] = pair[0];
    run& place = pair[0];
    place.key = key;
    place.size = static_cast<std::uint8_t>(size);
    std::copy_n(units, size, place.units.begin());
  }

private:
  // A pair of places is one cache line.
  struct alignas(2 * sizeof(run)) pair {
    run places[2];
  };
  run* pair_of(std::uint64_t key) noexcept { return places_[hash(key) >> 1].places; }
  const run* pair_of(std::uint64_t key) const noexcept { return places_[hash(key) >> 1].places; }
  std::size_t hash(std::uint64_t key) const noexcept {
    return (key * 0x9E3779B97F4A7C15u) >> shift_;
  }

  unsigned shift_;
  std::unique_ptr<pair[]> places_; // zeroed: a key 0 marks an empty place
};

} // namespace sylvert::converter
