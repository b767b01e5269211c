// SPDX-License-Identifier: Apache-2.0
// Microbenchmarks of sylvert1's hot paths, so that a change to one of them can be judged
// alone: normalise_step at every position of one line of ordinary romanised Tibetan (the
// plain path, one step after another), and the whole line loop over a megabyte of such
// lines held in memory (which takes most positions from its pair table).
#include "common/checked_output.hpp"
#include "common/text_input.hpp"
#include "normaliser/conversion_rules.hpp"
#include "normaliser/normaliser_driver.hpp"

#include "bench/micro/line_loop_benchmark.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using namespace sylvert;

// Plain Tibetan with a few Sanskrit words, and no capital that would be reported.
constexpr std::string_view line =
    "sangs rgyas chos dang dge 'dun la byang chub bar du bdag ni skyabs su mchi'o/ oM ma Ni "
    "pad+me hUM/ bsgrubs pa'i bsod nams kyis 'gro la phan phyir/ g.yas dang g.yon/ k+Sha "
    "rgyal mtshan// tshe ring mdzad pa'i zhabs pad brtan gyur cig/\n";

void normalise_step_over_a_line(benchmark::State& state) {
  std::string text(line);
  normaliser::replacement_buffer replacement;
  for (auto _ : state) {
    std::size_t written = 0;
    for (std::size_t position = 0; position < text.size();) {
      position +=
          normaliser::normalise_step(text.data() + position, text.size() - position, replacement);
      written += replacement.size;
    }
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(normalise_step_over_a_line);

void normalise_lines_over_a_megabyte(benchmark::State& state) {
  bench::run_line_loop_over_a_megabyte(state, line, normaliser::normalise_lines);
}
BENCHMARK(normalise_lines_over_a_megabyte);

} // namespace
