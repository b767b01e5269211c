// SPDX-License-Identifier: Apache-2.0
// Microbenchmarks of sylvert3's hot paths, so that a change to one of them can be judged
// alone: the line scanner and the syllable analyser over one line of ordinary letter code,
// the whole line loop over a megabyte of such lines held in memory, and over text in which
// no syllable recurs.
#include "common/checked_output.hpp"
#include "common/text_input.hpp"
#include "converter/code_buffer.hpp"
#include "converter/converter_driver.hpp"
#include "converter/line_scanner.hpp"
#include "converter/syllable_analyser.hpp"
#include "normaliser/normaliser_driver.hpp"

#include "bench/micro/line_loop_benchmark.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace sylvert;

// sangs rgyas chos dang dge 'dun la byang chub bar du bdag ni skyabs su mchi'o/ oM ma Ni
// pad+me hUM/ bsgrubs pa'i bsod nams kyis 'gro la phan phyir/ g.yas dang g.yon/ k+Sha
// rgyal mtshan// as sylvert1 writes it.
constexpr std::string_view line =
    "saRs/rgyas/Cos/daR/dge/'dun/la/byaR/Cub/bar/du/bdag/ni/skyabs/su/mCi'o,/oM/ma/Li/"
    "pad+me/hUM,/bsgrubs/pa'i/bsod/nams/kyis/'gro/la/Pan/Pyir,/g.yas/daR/g.yon,/Fa/rgyal/"
    "mQan,,\n";

converter::code_buffer piece;

// Writes each report into the piece, as sylvert3 does (the line reports nothing).
class inline_reporter final : public converter::reporter {
  void deliver(const converter::report& r, converter::code_buffer& into) override {
    converter::append_report_text(r.text, into);
  }
  void write_dropped(std::string_view, converter::code_buffer&) override {}
};

void scan_step_over_a_line(benchmark::State& state) {
  inline_reporter reports;
  for (auto _ : state) {
    for (std::size_t position = 0; position < line.size();) {
      piece.clear();
      position += converter::scan_step(line, position, piece, reports);
    }
    benchmark::DoNotOptimize(piece.units.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(scan_step_over_a_line);

// The line's syllables, cut out beforehand, so that only the analyser is timed.
std::vector<std::string_view> syllables_of(std::string_view text) {
  std::vector<std::string_view> syllables;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || std::string_view("\n /,").find(text[i]) != std::string_view::npos) {
      if (i > start)
        syllables.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return syllables;
}

void analyse_syllable_over_a_line(benchmark::State& state) {
  const std::vector<std::string_view> syllables = syllables_of(line);
  inline_reporter reports;
  for (auto _ : state) {
    for (const std::string_view syllable : syllables) {
      piece.clear();
      converter::analyse_syllable(syllable, piece, reports);
    }
    benchmark::DoNotOptimize(piece.units.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
  state.counters["syllables"] = static_cast<double>(syllables.size());
}
BENCHMARK(analyse_syllable_over_a_line);

void convert_lines_over_a_megabyte(benchmark::State& state) {
  bench::run_line_loop_over_a_megabyte(state, line, converter::convert_lines);
}
BENCHMARK(convert_lines_over_a_megabyte);

// The worst case for the remembered runs: every distinct syllable of the word list in the
// reference data once, shuffled, as letter code, converted by a fresh state each time, so
// that no run recurs and every syllable takes the scanner and the analyser.
std::string unique_syllables() {
  std::FILE* list = std::fopen(SYLVERT_TESTDATA "/hunspell_roundtrip.tsv", "rb");
  if (list == nullptr)
    return {};
  std::vector<std::string> syllables;
  std::string word;
  for (int c; (c = std::fgetc(list)) != EOF;) {
    if (c == '\t') { // the romanised word ends; skip its Unicode form
      while ((c = std::fgetc(list)) != EOF && c != '\n') {
      }
    }
    if (c == '\t' || c == '\n' || c == EOF || c == ' ' || c == '/') {
      if (!word.empty())
        syllables.push_back(word);
      word.clear();
      if (c == EOF)
        break;
      continue;
    }
    word.push_back(static_cast<char>(c));
  }
  std::fclose(list);
  std::sort(syllables.begin(), syllables.end());
  syllables.erase(std::unique(syllables.begin(), syllables.end()), syllables.end());
  std::shuffle(syllables.begin(), syllables.end(), std::mt19937(1));

  // Each as letter code, one to a line; only those that the rules accept are kept.
  std::string romanised;
  for (const std::string& syllable : syllables)
    romanised += syllable + "\n";
  std::string letter_code;
  const auto normalising = std::make_unique<normaliser::normaliser_state>(
      normaliser::normaliser_settings{},
      common::byte_sink{[](void* user, const char* data, std::size_t size) {
                          static_cast<std::string*>(user)->append(data, size);
                        },
                        &letter_code},
      common::report_sink{});
  normalising->feed(romanised.data(), romanised.size());
  normalising->finish();
  inline_reporter reports;
  std::string text;
  std::size_t kept = 0;
  for (std::size_t start = 0, end; (end = letter_code.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string_view syllable(letter_code.data() + start, end - start);
    const std::size_t before = reports.count();
    piece.clear();
    converter::analyse_syllable(syllable, piece, reports);
    if (syllable.empty() || reports.count() != before)
      continue;
    text.append(syllable);
    text.append(++kept % 12 == 0 ? "/\n" : "/");
  }
  return text;
}

void convert_lines_over_unique_syllables(benchmark::State& state) {
  static const std::string text = unique_syllables();
  if (text.empty()) {
    state.SkipWithError("no word list in " SYLVERT_TESTDATA);
    return;
  }
  std::FILE* sink = std::fopen("/dev/null", "wb");
  for (auto _ : state) {
    common::text_input input;
    input.stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    common::byte_output output{sink, false};
    converter::convert_lines(input, output);
    std::fclose(input.stream);
  }
  std::fclose(sink);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(convert_lines_over_unique_syllables);

} // namespace
