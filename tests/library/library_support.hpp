// SPDX-License-Identifier: Apache-2.0
#pragma once
// Helpers for tests of the library's public face: whole conversions collected in memory,
// the same text fed in given chunks, and readable diagnostics.

#include <sylvert/sylvert.hpp>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sylvert::testing {

using sylvert::kind_name;

// UTF-8 options for a text that goes on from an earlier one: {continues, said by its
// name; the same said by the earlier, deprecated text_starts}.
struct continuing_options {
  options by_name{output_format::utf8_lf};
  options by_earlier_name{output_format::utf8_lf};
  continuing_options() {
    by_name.continues = true;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    by_earlier_name.text_starts = false;
#pragma GCC diagnostic pop
  }
};

// "bad_suffix 1:4+3", the place of a diagnostic, for comparing lists of them.
inline std::string place(const diagnostic_record& d) {
  return std::string(kind_name(d.kind)) + " " + std::to_string(d.line) + ":" +
         std::to_string(d.column) + "+" + std::to_string(d.length);
}

inline std::vector<std::string> places(const result& r) {
  std::vector<std::string> all;
  for (const diagnostic_record& d : r.diagnostics)
    all.push_back(place(d));
  return all;
}

// Everything a conversion gave: the text, then each diagnostic's place and message.
inline std::string everything(const result& r) {
  std::string all = r.text;
  for (const diagnostic_record& d : r.diagnostics)
    all += "\n#" + place(d) + " " + d.message;
  return all;
}

// Where two long texts first differ, with a little of each from there, for a failure
// message that stays short (a full diff of megabytes would not).
inline std::string first_difference(std::string_view expected, std::string_view actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
    ++at;
  const std::size_t from = at < 40 ? 0 : at - 40;
  return "first difference at byte " + std::to_string(at) + " of " +
         std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
         "\nexpected: " + std::string(expected.substr(from, 120)) +
         "\nactual:   " + std::string(actual.substr(from, 120));
}

enum class stage { normaliser, converter, pipeline };

// Feeds text to a new object of the stage in pieces cut at cuts (offsets, ascending).
inline result run_in_chunks(stage which, std::string_view text,
                            const std::vector<std::size_t>& cuts, const options& settings = {}) {
  result out;
  const output_sink output = [&](std::string_view bytes) { out.text.append(bytes); };
  const diagnostic_sink diagnostics = [&](const diagnostic& d) {
    out.diagnostics.push_back({d.kind, d.line, d.column, d.length, std::string(d.message)});
  };
  std::unique_ptr<conversion> object;
  if (which == stage::normaliser)
    object = std::make_unique<normaliser_stage>(output, diagnostics);
  else if (which == stage::converter)
    object = std::make_unique<converter_stage>(output, diagnostics, settings);
  else
    object = std::make_unique<pipeline>(output, diagnostics, settings);
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    object->feed(text.substr(from, cut - from));
    from = cut;
  }
  object->feed(text.substr(from));
  object->finish();
  return out;
}

inline result run_whole(stage which, std::string_view text, const options& settings = {}) {
  switch (which) {
  case stage::normaliser:
    return normalise(text);
  case stage::converter:
    return convert(text, settings);
  default:
    return to_unicode(text, settings);
  }
}

} // namespace sylvert::testing
