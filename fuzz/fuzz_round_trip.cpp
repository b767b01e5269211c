// SPDX-License-Identifier: Apache-2.0
// The way back over arbitrary bytes. Beside running clean under the sanitizers:
// - taken as Unicode, any bytes give the same romanised text and reports whether they are
//   fed whole or a few bytes at a time;
// - taken as romanised text that converts without a report, its Tibetan comes back: the
//   way back reports nothing, the romanised text it writes converts without a report and
//   to the same Tibetan, byte for byte (U+0F51 U+0FB7, d+ha, stays apart from U+0F52,
//   dha), and a second way back and forth changes nothing.
// The first three hold for romanised text of printable ASCII, tabs and line ends. Other
// bytes reach the Tibetan in forms that no romanised text writes: the way forward copies
// a character beyond ASCII (é; Tibetan script such as U+0F76, which the way back reads as
// its decomposition r-i; a syllable with an ASCII digit inside, U+0F42 4 U+0F66) and takes
// a control byte as the letter code it is (0x11, r-I, after "+"). For such a text the way
// back copies or rereads what has no spelling, so only the last holds.

#include "fuzz/fuzz_support.hpp"
#include "fuzz/reverse_in_pieces.hpp"

#include <sylvert/sylvert.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace sylvert;

const options utf8 = {output_format::utf8_lf};

std::string everything(const result& r) {
  std::string all = r.text;
  for (const diagnostic_record& d : r.diagnostics) {
    for (const std::uint64_t number : {d.line, d.column, d.length, d.offset})
      all.append(" ").append(std::to_string(number));
    all.append(" ").append(d.message);
  }
  return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto fail = [&](std::string_view what) { fuzz::fail(what, data, size); };

  const result whole = to_romanised(bytes, utf8);
  const std::size_t piece = size > 0 ? 1 + data[0] % 7 : 1;
  if (everything(fuzz::reverse_in_pieces(bytes, piece, utf8)) != everything(whole))
    fail("the way back in pieces differs from the whole text");

  const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r';
  });
  const result forward = to_unicode(bytes, utf8);
  if (!forward.diagnostics.empty())
    return 0;
  const result back = to_romanised(forward.text, utf8);
  if (plain && !back.diagnostics.empty())
    fail("the way back reports Tibetan that the way forward wrote: " +
         back.diagnostics.front().message);
  const result again = to_unicode(back.text, utf8);
  if (plain && !again.diagnostics.empty())
    fail("the romanised text of the way back is reported: " + again.diagnostics.front().message);
  if (plain && again.text != forward.text)
    fail("the way back and forth changes the Tibetan");
  const result twice = to_unicode(to_romanised(again.text, utf8).text, utf8);
  if (twice.text != again.text)
    fail("a second way back and forth changes the Tibetan");
  return 0;
}
