// SPDX-License-Identifier: Apache-2.0
#include "normaliser/pair_window.hpp"

#include "common/simd_level.hpp"
#include "normaliser/pair_results.hpp"

#include <bit>
#include <utility>

#if SYLVERT_X86
#include <immintrin.h>
#endif

namespace sylvert::normaliser {

namespace {

template <const pair_tables& tables>
void look_up_pairs_in(const char* text, pair_window& window) noexcept {
  window.two = window.step = 0;
  for (std::size_t i = 0; i < window_size; ++i) {
    const std::uint16_t result = tables.results[pair_at(text + i)];
    window.bytes[i] = static_cast<char>(result);
    window.two |= std::uint64_t{(result & two_byte_spelling) != 0} << i;
    window.step |= std::uint64_t{result >= needs_a_step} << i;
  }
}

} // namespace

void look_up_pairs_plain(const char* text, pair_window& window) noexcept {
  look_up_pairs_in<classic_tables>(text, window);
}

std::uint64_t spelling_starts(std::uint64_t two, bool first_starts) noexcept {
  // A two-byte spelling at a position that does not begin one does not count.
  const std::uint64_t counted = first_starts ? two : two & ~std::uint64_t{1};
  const std::uint64_t first_taken = first_starts ? 0 : 1;
  // Nearly always no two such positions stand together: then each takes the position
  // after it.
  if ((counted & counted << 1) == 0) [[likely]]
    return ~(counted << 1 | first_taken);
  // "ngh" has two at "n" and at "g": the "n" takes the "g", whose own does not count.
  std::uint64_t starts = 0;
  bool starting = first_starts;
  for (std::size_t i = 0; i < window_size; ++i) {
    starts |= std::uint64_t{starting} << i;
    starting = !(starting && (two >> i & 1) != 0);
  }
  return starts;
}

namespace {

// Which positions of from to count - 1 are written, and where the run stops: at the
// first step among them, or at count.
struct run_plan {
  std::uint64_t kept;
  std::size_t stop;
};

inline run_plan plan_run(const pair_window& window, std::size_t from, std::size_t count,
                         window_run& run) noexcept {
  const std::uint64_t starts = spelling_starts(window.two >> from, run.starts) << from;
  const std::uint64_t below_count =
      count < window_size ? (std::uint64_t{1} << count) - 1 : ~std::uint64_t{0};
  const std::uint64_t in_range = below_count & ~((std::uint64_t{1} << from) - 1);
  const std::uint64_t kept = starts & in_range;
  if (const std::uint64_t steps = window.step & kept; steps != 0) {
    const auto stop = static_cast<std::size_t>(std::countr_zero(steps));
    run.starts = true;
    return {kept & ((std::uint64_t{1} << stop) - 1), stop};
  }
  run.starts = ((kept & window.two) >> (count - 1) & 1) == 0;
  return {kept, count};
}

} // namespace

std::size_t run_through_plain(const pair_window& window, std::size_t from, std::size_t count,
                              window_run& run) noexcept {
  const run_plan plan = plan_run(window, from, count, run);
  char* out = run.out;
  for (std::size_t i = from; i < plan.stop; ++i) {
    *out = window.bytes[i];
    out += plan.kept >> i & 1;
  }
  run.out = out;
  return plan.stop;
}

#if SYLVERT_X86
namespace {

// Sixteen results loaded straight into the lanes of a vector: a store of each and a load
// of the vector would wait for the stores to be written.
template <const pair_tables& tables, int... lane>
__attribute__((target("sse4.1"))) inline __m128i
sixteen_results(const char* text, std::integer_sequence<int, lane...>) noexcept {
  __m128i lanes = _mm_setzero_si128();
  ((lanes = _mm_insert_epi8(lanes, tables.ascii[pair_at(text + lane)], lane)), ...);
  return lanes;
}

// Where the 65 bytes are from 01 to 7F, as romanised text nearly always is, the results
// come from the table of a byte a pair, sixteen at a time: the byte in the low seven bits,
// a two-byte spelling in the top one, a step as 0.
template <const pair_tables& tables>
__attribute__((target("sse4.1"))) void look_up_pairs_sse41(const char* text,
                                                           pair_window& window) noexcept {
  const auto* const vectors = reinterpret_cast<const __m128i*>(text);
  const __m128i zero = _mm_setzero_si128();
  __m128i unusual = _mm_setzero_si128(); // a NUL, or a byte from 0x80 up
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(vectors + i);
    unusual = _mm_or_si128(unusual, _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, zero)));
  }
  const auto last = static_cast<unsigned char>(text[window_size]);
  if (_mm_movemask_epi8(unusual) != 0 || last == 0 || last >= 0x80)
    return look_up_pairs_in<tables>(text, window);
  const __m128i low_bits = _mm_set1_epi8(0x7F);
  std::uint64_t two = 0;
  std::uint64_t step = 0;
  for (std::size_t i = 0; i < window_size; i += 16) {
    const __m128i results =
        sixteen_results<tables>(text + i, std::make_integer_sequence<int, 16>{});
    _mm_store_si128(reinterpret_cast<__m128i*>(&window.bytes[i]), _mm_and_si128(results, low_bits));
    two |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(results))} << i;
    const __m128i steps = _mm_cmpeq_epi8(results, zero);
    step |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(steps))} << i;
  }
  window.two = two;
  window.step = step;
}

// For each eight bits of a kept mask, the shuffle that moves the kept bytes of eight to
// the front (the rest are left as they fall), as a word of eight byte indices, and their
// count: two tables, so that each is indexed by the mask as it stands.
constexpr std::array<std::uint64_t, 256> kept_orders = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned count = 0;
    for (std::uint64_t bit = 0; bit < 8; ++bit)
      if ((mask >> bit & 1) != 0)
        table[mask] |= bit << (8 * count++);
  }
  return table;
}();
constexpr std::array<std::uint8_t, 256> kept_counts = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned mask = 0; mask < 256; ++mask)
    table[mask] = static_cast<std::uint8_t>(std::popcount(mask));
  return table;
}();

// Writes the kept bytes of the eight positions from i at out; returns the end of them.
__attribute__((target("ssse3"))) inline char* write_eight(const pair_window& window, std::size_t i,
                                                          std::uint64_t kept, char* out) noexcept {
  const auto mask = static_cast<std::size_t>(kept >> i & 0xFF);
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&window.bytes[i]));
  const __m128i order = _mm_cvtsi64_si128(static_cast<long long>(kept_orders[mask]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, order));
  return out + kept_counts[mask];
}

// Eight positions at a time: one shuffle moves their kept bytes together.
__attribute__((target("ssse3"))) std::size_t run_through_ssse3(const pair_window& window,
                                                               std::size_t from, std::size_t count,
                                                               window_run& run) noexcept {
  // A whole window without a step, as most are: the plan and the eight shuffles without
  // the bounds of a part (callgrind on 3 MB of real text: 8.2 M instructions in this
  // function before, 7.6 M after).
  if (from == 0 && count == window_size) {
    const std::uint64_t starts = spelling_starts(window.two, run.starts);
    if ((window.step & starts) == 0) {
      run.starts = (starts & window.two) >> (window_size - 1) == 0;
      char* out = run.out;
#pragma GCC unroll 8
      for (std::size_t i = 0; i < window_size; i += 8)
        out = write_eight(window, i, starts, out);
      run.out = out;
      return window_size;
    }
  }
  const run_plan plan = plan_run(window, from, count, run);
  char* out = run.out;
  for (std::size_t i = from & ~std::size_t{7}; i < plan.stop; i += 8)
    out = write_eight(window, i, plan.kept, out);
  run.out = out;
  return plan.stop;
}

// The bytes of a table of 128 at 64 indices from 00 to 7F.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i
look_up_128(const std::array<std::uint8_t, 128>& table, __m512i index) noexcept {
  return _mm512_permutex2var_epi8(_mm512_loadu_si512(table.data()), index,
                                  _mm512_loadu_si512(table.data() + 64));
}

// The same results from the classes of second bytes (AVX-512 VBMI): each 64 first bytes
// and 64 second bytes index tables of 128 bytes, with one permute for the classes and one
// for each class's results, kept where the class is the byte's.
template <const pair_tables& tables>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
look_up_pairs_avx512(const char* text, pair_window& window) noexcept {
  const __m512i first = _mm512_loadu_si512(text);
  const __m512i second = _mm512_loadu_si512(text + 1);
  const __mmask64 unusual = _mm512_movepi8_mask(_mm512_or_si512(first, second)) |
                            _mm512_testn_epi8_mask(first, first) |
                            _mm512_testn_epi8_mask(second, second);
  if (unusual != 0)
    return look_up_pairs_in<tables>(text, window);
  const pair_classes& classes = tables.classes;
  const __m512i class_of = look_up_128(classes.class_of_second, second);
  __m512i results = look_up_128(classes.results[0], first);
  for (std::size_t k = 1; k < classes.count; ++k) {
    const __mmask64 in_class =
        _mm512_cmpeq_epi8_mask(class_of, _mm512_set1_epi8(static_cast<char>(k)));
    results = _mm512_mask_mov_epi8(results, in_class, look_up_128(classes.results[k], first));
  }
  _mm512_storeu_si512(window.bytes.data(), _mm512_and_si512(results, _mm512_set1_epi8(0x7F)));
  window.two = _mm512_movepi8_mask(results);
  window.step = _mm512_testn_epi8_mask(results, results);
}

// The kept bytes of the run in one compress (AVX-512 VBMI2) and one masked store,
// which writes nothing past them.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi2"))) std::size_t
run_through_avx512(const pair_window& window, std::size_t from, std::size_t count,
                   window_run& run) noexcept {
  const run_plan plan = plan_run(window, from, count, run);
  const auto size = static_cast<unsigned>(std::popcount(plan.kept));
  const __m512i bytes = _mm512_loadu_si512(window.bytes.data());
  _mm512_mask_storeu_epi8(run.out, _bzhi_u64(~std::uint64_t{0}, size),
                          _mm512_maskz_compress_epi8(plan.kept, bytes));
  run.out += size;
  return plan.stop;
}

} // namespace

#endif

namespace {

template <const pair_tables& tables> std::vector<window_forms> forms_for() {
  std::vector<window_forms> found{{&look_up_pairs_in<tables>, &run_through_plain}};
#if SYLVERT_X86
  const common::simd_level level = common::simd_level_in_use();
  if (level >= common::simd_level::ssse3)
    found.push_back(
        {common::processor_has_sse41() ? &look_up_pairs_sse41<tables> : &look_up_pairs_in<tables>,
         &run_through_ssse3});
  if (level >= common::simd_level::avx512)
    found.push_back({&look_up_pairs_avx512<tables>, &run_through_avx512});
#endif
  return found;
}

} // namespace

const std::vector<window_forms>& window_forms_here(bool ewts) {
  static const std::vector<window_forms> classic = forms_for<classic_tables>();
  static const std::vector<window_forms> extended = forms_for<ewts_tables>();
  return ewts ? extended : classic;
}

window_forms fastest_window_forms(bool ewts) noexcept { return window_forms_here(ewts).back(); }

} // namespace sylvert::normaliser
