// SPDX-License-Identifier: Apache-2.0
// The library's one-pass pipeline from romanised text, over the fuzz input as it is and
// over romanised text made of the generator's pieces from it, each with a pipeline of its
// own made for the input. Beside running clean under the sanitizers, every text must give:
// - the output that the two references give one after the other, the reference
//   normaliser's letter code converted by the reference converter reading it as UTF-8:
//   for ASCII, the bytes of sylvert1 | sylvert3, which share nothing with the references
//   but the rule table, the spellings and the echo;
// - the same reports as those two make, each once;
// - the same with tiny blocks of both stages, the smallest output buffer and a cache of
//   a few places.

#include "fuzz/fuzz_support.hpp"
#include "library/pipeline_state.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/generated_text.hpp"
#include "tests/support/reference_converter.hpp"
#include "tests/support/reference_normaliser.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace sylvert;

struct pipeline_result {
  std::string out;
  std::vector<std::string> reports; // their texts, sorted
};

pipeline_result run_pipeline(std::string_view text, const library::pipeline_limits& sizes) {
  pipeline_result result;
  const common::byte_sink output{[](void* user, const char* data, std::size_t size) {
                                   static_cast<pipeline_result*>(user)->out.append(data, size);
                                 },
                                 &result};
  const common::report_sink reports{[](void* user, const common::located_report& report) {
                                      static_cast<pipeline_result*>(user)->reports.emplace_back(
                                          report.text);
                                    },
                                    &result};
  const auto pipeline = std::make_unique<library::pipeline_state>(
      converter::output_format::utf16le, true, 1, false, true, output, reports, sizes);
  pipeline->feed(text.data(), text.size());
  pipeline->finish();
  std::sort(result.reports.begin(), result.reports.end());
  return result;
}

// Report texts one after another, cut into the reports they are: the normaliser's end at
// their line feed, the converter's begin with one and end with the line feed of their
// message (a too-long report with a second one).
std::vector<std::string> cut_reports(std::string_view texts, bool converter) {
  std::vector<std::string> reports;
  while (!texts.empty()) {
    std::size_t end = texts.find('\n', converter ? 1 : 0);
    if (converter && texts.substr(end + 1).starts_with("\n") &&
        texts.substr(0, end).ends_with(" - Syllable too long - truncated"))
      ++end;
    reports.emplace_back(texts.substr(0, end + 1));
    texts.remove_prefix(end + 1);
  }
  return reports;
}

pipeline_result by_references(std::string_view text) {
  const testing::reference_text letter_code = testing::normalise_reference(std::string(text));
  const testing::reference::converted_text converted =
      testing::reference::convert(testing::text_mode(letter_code.letter_code), true);
  pipeline_result result{testing::converted(converted.units),
                         cut_reports(letter_code.reports, false)};
  for (std::string& report : cut_reports(converted.reports, true))
    result.reports.push_back(std::move(report));
  result.reports.insert(result.reports.end(), converted.invalid_utf8, "invalid UTF-8");
  std::sort(result.reports.begin(), result.reports.end());
  return result;
}

void check(std::string_view text, const library::pipeline_limits& tiny, std::string_view what,
           const std::uint8_t* data, std::size_t size) {
  const pipeline_result expected = by_references(text);
  for (const library::pipeline_limits& sizes : {library::pipeline_limits{}, tiny}) {
    const pipeline_result got = run_pipeline(text, sizes);
    fuzz::expect_same({expected.out, ""}, {got.out, ""}, what, data, size);
    if (got.reports != expected.reports)
      fuzz::fail("the pipeline makes the reports the references make", data, size);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::uint8_t first = size > 0 ? data[0] : 0;
  library::pipeline_limits tiny;
  tiny.converter = {1 + (size + first) % 16, 0, 1 + first % 3u};
  tiny.normaliser = {0}; // the least the pipeline takes
  check(bytes, tiny, "the pipeline writes what the references write", data, size);
  check(testing::romanised_from(bytes.substr(0, 512)), tiny,
        "the pipeline writes what the references write of generated romanised text", data, size);
  return 0;
}
