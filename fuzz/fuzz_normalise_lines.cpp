// SPDX-License-Identifier: Apache-2.0
// sylvert1's line loop over arbitrary bytes, each input with states of its own (so that a
// finding reproduces from its input alone). Beside running clean under the sanitizers,
// every input must give:
// - the bytes on both streams of the reference normaliser, which tries the rules of the
//   rule table one after another, sharing none of the dispatch and pair tables;
// - for each byte of the input that the converter echoes as a spelling of its own (P as
//   "ph"), that spelling normalised gives the byte back: the converter's echo and the
//   rule table, typed apart, agree (but for ssa "S" and kssa "kS", whose capital no rule
//   takes);
// - an output never longer than the input, with as many line ends as the text;
// - every byte that stands in no rule and is no letter (digits, brackets, most marks,
//   control bytes, NUL, 0x80 to 0xFF) as often in the output as in the text: such a byte
//   is copied, never dropped or made up;
// - on the error stream nothing but reports of capitals that begin no rule;
// - the same bytes on both streams whether the text is stepped through in one piece,
//   streamed through reads of two bytes or of any other size, normalised a few lines at
//   a time, or normalised in tiny blocks;
// - for romanised text generated from the input, the reference normaliser's bytes;
// - through a stream that fails, a read error after the text read before it, normalised
//   whole; a write error, with the bytes written before it the start of the output.

#include "fuzz/fuzz_support.hpp"
#include "normaliser/normaliser_driver.hpp"
#include "normaliser/rule_table.hpp"
#include "tests/converter/recording_reporter.hpp"
#include "tests/normaliser/step_runner.hpp"
#include "tests/support/generated_text.hpp"
#include "tests/support/reference_normaliser.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace sylvert;

// Bytes that no rule reads or writes and that no lowering makes or removes.
constexpr std::array<bool, 256> copied_bytes = [] {
  std::array<bool, 256> set{};
  set.fill(true);
  for (const normaliser::rule& r : normaliser::rules) {
    for (const char c : r.pattern)
      set[static_cast<unsigned char>(c)] = false;
    for (const char c : r.replacement)
      set[static_cast<unsigned char>(c)] = false;
  }
  for (char c = 'A'; c <= 'Z'; ++c) {
    set[static_cast<unsigned char>(c)] = false;
    set[static_cast<unsigned char>(c + ('a' - 'A'))] = false;
  }
  return set;
}();
static_assert(copied_bytes['\n'] && copied_bytes['0'] && copied_bytes[0] && copied_bytes[0xFF]);
static_assert(!copied_bytes['/'] && !copied_bytes['\x1B'] && !copied_bytes['o']);

// The capitals that are reported: those that begin no rule of the first group, and S
// where no h follows it.
constexpr std::string_view reported_capitals = "BCEFGJKLOPQRSVWXYZ";
constexpr std::string_view report_text = " - illegal upper case - converting to lower\n";

struct input_bytes {
  const std::uint8_t* data;
  std::size_t size;
  [[noreturn]] void fail(std::string_view what) const { fuzz::fail(what, data, size); }
};

// The plain path: the whole text, read as text, stepped through from its start.
fuzz::run_result normalise_in_one_piece(const std::string& text, const input_bytes& input) {
  const testing::stepped_text stepped =
      testing::normalise_by_steps(text, [&](std::size_t consumed, std::size_t left) {
        if (consumed == 0 || consumed > std::min(left, normaliser::longest_pattern))
          input.fail("normalise_step consumes 1 to 4 of the remaining bytes");
      });
  return {stepped.letter_code, stepped.reports};
}

void check_echoes(std::string_view bytes, const input_bytes& input) {
  std::array<bool, 256> seen{};
  testing::recording_reporter echo;
  for (const char code : bytes) {
    if (std::exchange(seen[static_cast<unsigned char>(code)], true))
      continue;
    const std::string spelling(echo.echo_syllable(std::string_view(&code, 1)));
    if (spelling == std::string_view(&code, 1))
      continue;
    const testing::reference_text normalised = testing::normalise_reference(spelling);
    if (normalised.reports.empty() && normalised.letter_code != std::string_view(&code, 1))
      input.fail("each letter code's echo normalises to it");
  }
}

void check_output(const fuzz::run_result& result, const std::string& text,
                  const input_bytes& input) {
  if (result.out.size() > input.size)
    input.fail("the output is never longer than the input");

  std::array<std::size_t, 256> in_text{}, in_output{};
  for (const char c : text)
    ++in_text[static_cast<unsigned char>(c)];
  for (const char c : result.out)
    ++in_output[static_cast<unsigned char>(c)];
  if (in_text['\n'] != in_output['\n'])
    input.fail("as many line ends in the output as in the text");
  for (std::size_t byte = 0; byte < 256; ++byte)
    if (copied_bytes[byte] && in_text[byte] != in_output[byte])
      input.fail("a byte that stands in no rule is copied, once for each time it occurs");

  const std::string_view err = result.err;
  const std::size_t report_size = 1 + report_text.size();
  if (err.size() % report_size != 0)
    input.fail("the error stream holds whole reports of capitals");
  for (std::size_t at = 0; at < err.size(); at += report_size) {
    if (reported_capitals.find(err[at]) == std::string_view::npos ||
        err.substr(at + 1, report_text.size()) != report_text)
      input.fail("the error stream holds nothing but reports of capitals that begin no rule");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const input_bytes input{data, size};
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = fuzz::text_mode(bytes);

  const fuzz::run_result whole = fuzz::run_line_loop(normaliser::normalise_lines, bytes);
  fuzz::input_state<normaliser::normaliser_state> normal(normaliser::normaliser_settings{});
  if (whole.read_failed || whole.write_failed)
    input.fail("a run in memory neither fails to read nor to write");
  check_output(whole, text, input);
  const testing::reference_text reference = testing::normalise_reference(std::string(bytes));
  fuzz::expect_same({reference.letter_code, reference.reports}, whole,
                    "normalise_lines writes what the reference normaliser writes", data, size);
  check_echoes(bytes, input);
  fuzz::expect_same(normalise_in_one_piece(text, input), whole,
                    "normalise_lines writes what stepping through the whole text writes", data,
                    size);

  // Tiny blocks: every spelling of up to four bytes is cut by the end of a block somewhere.
  const std::uint8_t first = size > 0 ? data[0] : 0;
  normaliser::normaliser_settings tiny_sizes;
  tiny_sizes.sizes = {1 + (size + first) % 16};
  fuzz::input_state<normaliser::normaliser_state> tiny(tiny_sizes);
  fuzz::expect_same_runs(whole, tiny.loop(), normal.loop(), bytes, 0, data, size);

  // Romanised text made of the generator's pieces, one for each of the first 256 bytes.
  const std::string romanised = testing::romanised_from(bytes.substr(0, 256));
  const testing::reference_text generated = testing::normalise_reference(romanised);
  fuzz::expect_same(
      {generated.letter_code, generated.reports}, fuzz::run_line_loop(tiny.loop(), romanised),
      "generated romanised text normalises as the reference normalises it", data, size);
  return 0;
}
