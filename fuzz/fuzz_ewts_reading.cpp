// SPDX-License-Identifier: Apache-2.0
// The way forward under Extended Wylie over any bytes: its escapes, brackets, signs,
// stacks and shads, each with a lookahead of its own across the blocks. Beside running
// clean under the sanitizers, the text fed a few bytes at a time, and on two threads,
// must give the output and the reports of the whole text.

#include "fuzz/fuzz_support.hpp"

#include <sylvert/sylvert.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace sylvert;

options ewts_options(unsigned threads) {
  options o = {output_format::utf8_lf};
  o.ewts = true;
  o.threads = threads;
  return o;
}

result forward_in_pieces(std::string_view text, std::size_t piece, const options& settings) {
  result out;
  pipeline forward([&](std::string_view bytes) { out.text.append(bytes); },
                   [&](const diagnostic& d) {
                     out.diagnostics.push_back(
                         {d.kind, d.line, d.column, d.length, std::string(d.message), d.offset});
                   },
                   settings);
  for (std::size_t at = 0; at < text.size(); at += piece)
    forward.feed(text.substr(at, piece));
  forward.finish();
  return out;
}

bool same_reports(const result& a, const result& b) {
  if (a.diagnostics.size() != b.diagnostics.size())
    return false;
  for (std::size_t i = 0; i < a.diagnostics.size(); ++i) {
    const diagnostic_record& x = a.diagnostics[i];
    const diagnostic_record& y = b.diagnostics[i];
    if (x.kind != y.kind || x.line != y.line || x.column != y.column || x.length != y.length ||
        x.message != y.message)
      return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto fail = [&](std::string_view what) { fuzz::fail(what, data, size); };

  const result whole = to_unicode(text, ewts_options(1));
  const std::size_t piece = size > 0 ? 1 + data[0] % 7 : 1;
  for (const unsigned threads : {1u, 2u}) {
    const result parts = forward_in_pieces(text, piece, ewts_options(threads));
    if (parts.text != whole.text)
      fail("the text in pieces gives other bytes");
    if (!same_reports(parts, whole))
      fail("the text in pieces gives other reports");
  }
  return 0;
}
