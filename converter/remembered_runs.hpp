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
// Runs that reported anything are never remembered: each occurrence reports itself. In text
// read as UTF-8, a character that is not ASCII ends a syllable but has no mark: a run holds
// it whole and is remembered with it ("ka—/" is U+0F40 U+2014 U+0F0B wherever it stands).
//
// The key is the run, up to eight bytes (seven codes and their end), as one word, first
// byte lowest. Its end byte is not NUL, so no key is 0, which marks an empty place.
//
// Nearly every run comes out as at most seven units of the Tibetan block: such a run is
// kept in 16 bytes, its key, the low byte of each unit (the high one is 0x0F) and their
// number. A syllable and the line end after it, which comes out as CR LF, is kept so too,
// without the CR LF, which the top bit of the number marks for append to write. A hash of
// the key chooses a pair of places; a new key takes the first place and moves the key
// there to the second, whose key is forgotten. The few other runs (a syllable of eight
// units, such as bsgrubs/) are kept whole, in a smaller table of pairs of 32 bytes.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/simd_level.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sylvert::converter {

class remembered_runs {
public:
  static constexpr std::size_t longest_run = 8;
  // 2^16 short places, 1 MiB, and 2^12 whole ones, 128 KiB. Real text has tens of
  // thousands of distinct runs (a 100 MB corpus of Kangyur phrases and dictionary
  // syllables: 38,878), which 2^15 whole places in the same megabyte kept missing.
  static constexpr unsigned most_bits = 16;
  static constexpr unsigned whole_bits_less = 4;

  // The most units a run is remembered with, and so the most that append writes.
  static constexpr std::size_t most_units = 11;
  static constexpr std::size_t not_found = ~std::size_t{0};

  // 2^bits short places and 2^(bits - 4) whole ones (bits up to most_bits), at least a pair
  // of each: tests and fuzzers make the cache tiny, so that runs are evicted and both
  // places of a pair are used, and so cheap to make.
  explicit remembered_runs(unsigned bits = most_bits)
      : short_pairs_(std::max(bits, 1u) - 1),
        whole_pairs_(std::max(bits, whole_bits_less + 1) - whole_bits_less - 1),
        form_(common::simd_level_in_use() >= common::simd_level::ssse3 ? spread_form::interleave
                                                                       : spread_form::plain) {}

  // How append writes a short run's units: with SSE2's interleave (the level ssse3 and
  // above; plain where there is no SSE2) or unit by unit. A loop of appends takes the form
  // once, as append_in's argument, so that no append asks it.
  enum class spread_form : bool { plain, interleave };
  spread_form form() const noexcept { return form_; }

  // Writes the units remembered for key at out and returns how many they are, or returns
  // not_found. It may write up to most_units units whatever their number.
  std::size_t append(std::uint64_t key, char16_t* out) const noexcept {
    return form_ == spread_form::interleave ? append_in<spread_form::interleave>(key, out)
                                            : append_in<spread_form::plain>(key, out);
  }
  template <spread_form form>
  std::size_t append_in(std::uint64_t key, char16_t* out) const noexcept {
    const short_run& place = short_pairs_.find(key);
    if (place.key != key) [[unlikely]]
      return append_whole(key, out);
    std::uint64_t low; // seven low bytes and the count
    std::memcpy(&low, place.low.data(), sizeof low);
    if constexpr (std::endian::native == std::endian::big)
      low = __builtin_bswap64(low);
    spread<form>(low, out);
    const std::size_t count = place.low[short_units];
    if ((count & line_end) == 0) [[likely]]
      return count;
    const std::size_t size = count & ~line_end;
    out[size] = u'\r';
    out[size + 1] = u'\n';
    return size + 2;
  }

  // Remembers units[0, size) under key; size is at most most_units.
  void remember(std::uint64_t key, const char16_t* units, std::size_t size) noexcept {
    // The CR LF of a line end is kept as a mark on the count, not as two units.
    const bool ends_line = size >= 2 && units[size - 2] == u'\r' && units[size - 1] == u'\n';
    const std::size_t kept = ends_line ? size - 2 : size;
    if (kept <= short_units &&
        std::all_of(units, units + kept, [](char16_t unit) { return (unit & 0xFF00) == 0x0F00; })) {
      short_run& place = short_pairs_.take(key);
      place.key = key;
      place.low = {};
      for (std::size_t i = 0; i < kept; ++i)
        place.low[i] = static_cast<std::uint8_t>(units[i]);
      place.low[short_units] = static_cast<std::uint8_t>(kept | (ends_line ? line_end : 0));
      return;
    }
    whole_run& place = whole_pairs_.take(key);
    place.key = key;
    place.size = static_cast<std::uint8_t>(size);
    std::copy_n(units, size, place.units.begin());
  }

private:
  static constexpr std::size_t short_units = 7;
  static constexpr std::size_t line_end = 0x80; // on a short run's count: CR LF follows
  struct short_run {
    std::uint64_t key;
    std::array<std::uint8_t, short_units + 1> low; // then their count
  };
  struct whole_run {
    std::uint64_t key;
    std::uint8_t size;
    std::array<char16_t, most_units> units;
  };
  static_assert(sizeof(short_run) == 16 && sizeof(whole_run) == 32);

  // 2^bits pairs of places, chosen by a hash of the key.
  template <typename run> class pairs {
  public:
    explicit pairs(unsigned bits)
        : shift_(63 - bits), places_(std::make_unique<pair[]>(std::size_t{1} << bits)) {}

    // The place of the pair for key that holds it, if either does; the first place
    // otherwise. The place is chosen without a branch: which of the two holds a key is
    // no more predictable than the text.
    const run& find(std::uint64_t key) const noexcept {
      const run* const pair = pair_of(key);
      return pair[pair[1].key == key ? 1 : 0];
    }
    // The first place of key's pair, its run moved to the second.
    run& take(std::uint64_t key) noexcept {
      run* const pair = pair_of(key);
      pair[1] = pair[0];
      return pair[0];
    }

  private:
    struct alignas(2 * sizeof(run)) pair {
      run places[2];
    };
    // The top bits of the hash, shifted in two steps so that one pair (no bits) needs
    // no shift by 64.
    run* pair_of(std::uint64_t key) const noexcept {
      return places_[((key * 0x9E3779B97F4A7C15u) >> 1) >> shift_].places;
    }

    unsigned shift_;
    std::unique_ptr<pair[]> places_; // zeroed: a key 0 marks an empty place
  };

  // Each of the seven low bytes with 0x0F above it, at out.
  template <spread_form form> static void spread(std::uint64_t low, char16_t* out) noexcept {
#if defined(__SSE2__)
    // Eight units in one interleave and one store, of which the count are kept.
    if constexpr (form == spread_form::interleave) {
      const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(low));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       _mm_unpacklo_epi8(bytes, _mm_set1_epi8(0x0F)));
      return;
    }
#endif
    for (std::size_t i = 0; i < short_units; ++i)
      out[i] = static_cast<char16_t>(0x0F00 | ((low >> (8 * i)) & 0xFF));
  }

  [[gnu::noinline]] std::size_t append_whole(std::uint64_t key, char16_t* out) const noexcept {
    const whole_run& place = whole_pairs_.find(key);
    if (place.key != key)
      return not_found;
    // All the place's units are copied and its size of them kept: one fixed copy.
    std::memcpy(out, place.units.data(), sizeof place.units);
    return place.size;
  }

  pairs<short_run> short_pairs_;
  pairs<whole_run> whole_pairs_;
  spread_form form_;
};

} // namespace sylvert::converter
