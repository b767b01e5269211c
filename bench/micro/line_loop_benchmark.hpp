// SPDX-License-Identifier: Apache-2.0
#pragma once
// The whole line loop of a program over a megabyte of one line repeated, read from memory
// and written to /dev/null: block reads, the conversion and the output together, without
// the disk.

#include "common/checked_output.hpp"
#include "common/text_input.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace sylvert::bench {

template <typename Loop>
void run_line_loop_over_a_megabyte(benchmark::State& state, std::string_view line, Loop loop) {
  std::string text;
  while (text.size() < (1 << 20))
    text.append(line);
  std::FILE* sink = std::fopen("/dev/null", "wb");
  for (auto _ : state) {
    common::text_input input;
    input.stream = fmemopen(text.data(), text.size(), "r");
    common::byte_output output{sink, false};
    loop(input, output);
    std::fclose(input.stream);
  }
  std::fclose(sink);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

} // namespace sylvert::bench
