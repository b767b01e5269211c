// SPDX-License-Identifier: Apache-2.0
// Converts a romanised text with a mistake in it to Tibetan in UTF-8, prints the text,
// then each report with where it stands in the input.
//
//     c++ convert_string.cpp $(pkg-config --cflags --libs sylvert)
#include <sylvert/sylvert.hpp>

#include <cstdio>
#include <string_view>

int main() {
  const sylvert::result converted =
      sylvert::to_unicode("bkra shis bde legs/\nka kax\n", {sylvert::output_format::utf8_lf});
  std::fwrite(converted.text.data(), 1, converted.text.size(), stdout);
  for (const sylvert::diagnostic_record& report : converted.diagnostics) {
    std::printf("%llu:%llu: %.*s\n", static_cast<unsigned long long>(report.line),
                static_cast<unsigned long long>(report.column),
                static_cast<int>(report.message.size()), report.message.data());
  }
}
