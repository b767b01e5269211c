// SPDX-License-Identifier: Apache-2.0
// The way back and forth under Extended Wylie over any valid UTF-8: Tibetan in any order,
// Latin, digits, "[", "]" and "\", other scripts, controls, tabs, CR LF, runs of spaces.
// Beside running clean under the sanitizers:
// - the way back with ewts reports nothing: every character has a form;
// - its romanised text, converted with ewts, reports nothing and gives the input back
//   byte for byte;
// - fed a few bytes at a time, the way back writes the same romanised text.
// Bytes that are no valid UTF-8 are read as the Latin-1 characters they are, so every
// input tests a text.

#include "fuzz/fuzz_support.hpp"
#include "fuzz/reverse_in_pieces.hpp"

#include <sylvert/sylvert.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace sylvert;

options ewts_options() {
  options o = {output_format::utf8_lf};
  o.ewts = true;
  return o;
}
const options ewts = ewts_options();

// The length of the valid UTF-8 sequence at text[at] (RFC 3629), 0 where there is none.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || text.size() - at < length)
    return 0;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char low = 0x80, high = 0xBF;
    if (k == 1) {
      low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (byte(k) < low || byte(k) > high)
      return 0;
  }
  return length;
}

// The input as valid UTF-8: each byte that begins no valid sequence taken as U+0080 to
// U+00FF.
std::string as_utf8(std::string_view bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = sequence_length(bytes, at);
    if (length > 0) {
      text.append(bytes.substr(at, length));
      at += length;
      continue;
    }
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    text += static_cast<char>(0xC0 | byte >> 6);
    text += static_cast<char>(0x80 | (byte & 0x3F));
  }
  return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = as_utf8({reinterpret_cast<const char*>(data), size});
  const auto fail = [&](std::string_view what) { fuzz::fail(what, data, size); };

  const result back = to_romanised(text, ewts);
  if (!back.diagnostics.empty())
    fail("the way back reports: " + back.diagnostics.front().message);
  const result forward = to_unicode(back.text, ewts);
  if (!forward.diagnostics.empty())
    fail("the romanised text of the way back is reported: " + forward.diagnostics.front().message);
  if (forward.text != text)
    fail("the way back and forth changes the text");
  const std::size_t piece = size > 0 ? 1 + data[0] % 7 : 1;
  if (fuzz::reverse_in_pieces(text, piece, ewts).text != back.text)
    fail("the way back in pieces differs from the whole text");
  return 0;
}
