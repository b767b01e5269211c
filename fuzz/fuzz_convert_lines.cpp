// SPDX-License-Identifier: Apache-2.0
// sylvert3's line loop over arbitrary bytes, each input with conversions of its own (so
// that a finding reproduces from its input alone). Beside running clean under the
// sanitizers, every input must give:
// - the bytes on both streams of the plain reference converter, which shares neither the
//   analyser nor its tables with the converter;
// - an output of FF FE and then whole UTF-16LE code units, each one that the converter can
//   write;
// - one CR LF pair per LF of the text, one shad per ",", and one tsheg per "/" and per line
//   end that follows anything but "/", ",", "}" or another line end;
// - the same bytes on both streams whether the text is scanned in one piece, streamed
//   through reads of two bytes or of any other size, converted a few lines at a time, or
//   converted in tiny blocks with the output written out whenever a piece fills it and
//   a remembered-run cache of a few places;
// - for romanised text generated from the input, its letter code converted as the
//   reference converter converts it;
// - read as UTF-8, as the pipeline reads letter code, in tiny blocks: the reference's
//   characters, each run of bytes that are no UTF-8 one U+FFFD and one report;
// - through a stream that fails, a read error after the text read before it, converted
//   whole; a write error, with the bytes written before it the start of the output.

#include "converter/converter_driver.hpp"
#include "converter/letter_code.hpp"
#include "fuzz/fuzz_support.hpp"
#include "tests/converter/step_runner.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/generated_text.hpp"
#include "tests/support/reference_converter.hpp"
#include "tests/support/reference_normaliser.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace sylvert;

// The Tibetan code units the converter writes: the letters of both letter tables, the
// subscript and vowel signs of the analyser, the tsheg and the shad. Everything else it
// writes lies in U+0000 to U+00FF: line ends, spaces, digits, brackets and the bytes of
// its messages and echoes.
constexpr std::u16string_view signs = u"\u0F0B\u0F0D"
                                      u"\u0FAD\u0FB1\u0FB2\u0FB3"
                                      u"\u0F71\u0F72\u0F74\u0F7A\u0F7B\u0F7C\u0F7D\u0F80";

constexpr std::size_t byte_order_mark_size = 2; // every output begins with FF FE

// Indexed by the low byte of a unit in U+0F00 to U+0FFF.
constexpr std::array<bool, 256> tibetan_units = [] {
  std::array<bool, 256> set{};
  for (const char16_t unit : converter::full_letters)
    set[unit - 0x0F00] = true;
  for (const char16_t unit : converter::subjoined_letters)
    set[unit - 0x0F00] = true;
  for (const char16_t unit : signs)
    set[unit - 0x0F00] = true;
  return set;
}();

constexpr bool can_be_written(char16_t unit) {
  return unit <= 0x00FF || (unit >= 0x0F00 && unit <= 0x0FFF && tibetan_units[unit - 0x0F00]);
}

struct input_bytes {
  const std::uint8_t* data;
  std::size_t size;
  [[noreturn]] void fail(std::string_view what) const { fuzz::fail(what, data, size); }
};

// The plain path: the whole text, read as text, scanned piece by piece from its start.
fuzz::run_result convert_in_one_piece(const std::string& text, const input_bytes& input) {
  const testing::scanned_text scanned =
      testing::scan_by_steps(text, [&](std::size_t consumed, std::size_t left) {
        if (consumed == 0 || consumed > left)
          input.fail("scan_step consumes 1 to all remaining characters");
      });
  return {testing::converted(scanned.units), scanned.reports};
}

// The reference converter's result, as sylvert3 writes it.
fuzz::run_result convert_by_reference(const std::string& text) {
  const testing::reference::converted_text converted = testing::reference::convert(text);
  return {testing::converted(converted.units), converted.reports};
}

void check_units(const std::string& out, const std::string& text, const input_bytes& input) {
  if (out.size() < 2 || out[0] != '\xFF' || out[1] != '\xFE')
    input.fail("output starts with the byte-order mark FF FE");
  if (out.size() % 2 != 0)
    input.fail("output has an even length");

  std::size_t line_ends = 0, tshegs = 0, shads = 0;
  char16_t previous = 0;
  for (std::size_t i = 2; i < out.size(); i += 2) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(out[i]) |
                                            static_cast<unsigned char>(out[i + 1]) << 8);
    if (!can_be_written(unit))
      input.fail("every code unit is one the converter can write");
    line_ends += previous == u'\r' && unit == u'\n';
    tshegs += unit == u'\u0F0B';
    shads += unit == u'\u0F0D';
    previous = unit;
  }

  std::size_t expected_tshegs = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char before = i == 0 ? '\n' : text[i - 1];
    expected_tshegs +=
        text[i] == '/' ||
        (text[i] == '\n' && std::string_view("/,}\n").find(before) == std::string_view::npos);
  }
  if (line_ends != static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')))
    input.fail("one CR LF pair per line end");
  if (shads != static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')))
    input.fail("one shad per \",\"");
  if (tshegs != expected_tshegs)
    input.fail("one tsheg per \"/\" and per line end after a syllable, a space or a brace {");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const input_bytes input{data, size};
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = fuzz::text_mode(bytes);

  const fuzz::run_result whole = fuzz::run_line_loop(converter::convert_lines, bytes);
  fuzz::input_state<converter::converter_state> normal(converter::converter_settings{});
  if (whole.read_failed || whole.write_failed)
    input.fail("a conversion in memory neither fails to read nor to write");
  check_units(whole.out, text, input);
  fuzz::expect_same(convert_by_reference(text), whole,
                    "convert_lines writes what the reference converter writes", data, size);
  fuzz::expect_same(convert_in_one_piece(text, input), whole,
                    "convert_lines writes what scanning the whole text writes", data, size);

  // Tiny blocks, the smallest output buffer and a cache of 2 to 8 places: blocks end
  // inside syllables and line ends, the output is written early, runs are evicted.
  const std::uint8_t first = size > 0 ? data[0] : 0;
  converter::converter_settings tiny_sizes;
  tiny_sizes.sizes = {1 + (size + first) % 16, 0, 1 + first % 3u};
  fuzz::input_state<converter::converter_state> tiny(tiny_sizes);
  fuzz::expect_same_runs(whole, tiny.loop(), normal.loop(), bytes, byte_order_mark_size, data,
                         size);

  // Read as UTF-8 in the same tiny blocks, which end inside sequences and runs of bad bytes.
  converter::converter_settings utf8_settings = tiny_sizes;
  utf8_settings.utf8_text = true;
  fuzz::input_state<converter::converter_state> utf8(utf8_settings);
  const fuzz::run_result as_utf8 = fuzz::run_line_loop(utf8.loop(), bytes);
  const testing::reference::converted_text by_reference = testing::reference::convert(text, true);
  std::string spelling_reports = as_utf8.err;
  std::size_t invalid = 0;
  constexpr std::string_view invalid_text = "invalid UTF-8";
  for (std::size_t at; (at = spelling_reports.find(invalid_text)) != std::string::npos; ++invalid)
    spelling_reports.erase(at, invalid_text.size());
  if (as_utf8.out != testing::converted(by_reference.units) ||
      spelling_reports != by_reference.reports || invalid != by_reference.invalid_utf8)
    input.fail("read as UTF-8, the converter writes what the reference converter writes");

  // The letter code of romanised text made of the generator's pieces, one for each of the
  // first 256 bytes: the way from romanised text, both stages by their references.
  const std::string letter_code =
      testing::normalise_reference(testing::romanised_from(bytes.substr(0, 256))).letter_code;
  fuzz::expect_same(convert_by_reference(fuzz::text_mode(letter_code)),
                    fuzz::run_line_loop(tiny.loop(), letter_code),
                    "the letter code of generated romanised text converts as the reference "
                    "converts it",
                    data, size);
  return 0;
}
