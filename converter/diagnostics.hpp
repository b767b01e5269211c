// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every problem in the text is reported: by default twice, on the error stream and inside
// the output at the place where it stands, with the offending syllable spelled back in
// romanised form. A reporter builds the texts of the reports; where each goes is the
// business of the conversion that owns it.

#include "common/report.hpp"
#include "converter/code_buffer.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

namespace sylvert::converter {

using common::report_kind;

// The longest syllable that is analysed; the codes of a longer one after its 127th are
// reported and dropped.
inline constexpr std::size_t longest_syllable = 127;

// The letter codes whose romanised spelling is not the code itself, and their spellings:
// the spellings that the normaliser turns into these codes, but for ssa, which echoes as
// "S" (so kssa "F" echoes as "kS").
inline constexpr std::string_view echo_spelling_set =
    "KGRCvNVWXYLTDPBqQxJZfFSMHAIUEO\x1B\x11\x18\x19";
inline constexpr std::array<std::string_view, 34> echo_spellings = {
    "kh", "gh", "ng", "ch", "jh",  "ny", "T",   "Th",  "D",   "Dh", "N", "th",
    "dh", "ph", "bh", "ts", "tsh", "dz", "dzh", "zh",  "sh",  "kS", "S", "M",
    "H",  "A",  "I",  "U",  "ai",  "au", "r-i", "r-I", "l-i", "l-I"};
static_assert(echo_spelling_set.size() == echo_spellings.size());

constexpr std::size_t longest_of(const auto& texts) {
  std::size_t longest = 0;
  for (const std::string_view text : texts)
    longest = text.size() > longest ? text.size() : longest;
  return longest;
}

// The longest romanised spelling that a letter code is echoed as ("tsh", "dzh", "r-i").
inline constexpr std::size_t longest_echo_spelling = longest_of(echo_spellings);

// The texts of the reports, as written into the output.
inline constexpr std::string_view too_long_text = "\n - Syllable too long - truncated\n\n";
inline constexpr std::array<std::string_view, 2> brace_texts = {"\nIllegal use of { \n",
                                                                "\nIllegal use of } \n"};
// After the echo of the syllable, by kind: no vowel, bad suffix, bad postsuffix, bad
// prefix cluster.
inline constexpr std::array<std::string_view, 4> spelling_messages = {
    " - Illegal tibetan syllable - no vowel\n", " - Illegal tibetan syllable - bad suffix\n",
    " - Illegal tibetan syllable - bad postsuffix\n",
    " - Illegal tibetan syllable - bad prefix cluster\n"};
// A spelling report: "\n", the syllable echoed at up to longest_echo_spelling letters a
// code, and its message.
inline constexpr std::size_t longest_spelling_report =
    1 + longest_echo_spelling * longest_syllable + longest_of(spelling_messages);
// The report of bytes that are no UTF-8, in text read as UTF-8; the text has U+FFFD in
// their place, whatever becomes of the other reports.
inline constexpr std::string_view invalid_utf8_text = "invalid UTF-8";

// A problem as the scanner or the analyser finds it.
struct report {
  report_kind kind;
  // The codes the report names: where it stands, and how long it is.
  std::string_view named;
  // With reports left out of the text, these codes are written as their own input text in
  // place of what the piece holds from replaced_from on (for a too-long syllable, nothing
  // is replaced: its first codes are analysed as usual).
  std::string_view replaced;
  std::size_t replaced_from;
  // The report as printed: "\nkadz - Illegal tibetan syllable - bad suffix\n".
  std::string_view text;
};

class reporter {
public:
  reporter() = default;
  reporter(const reporter&) = delete;
  reporter& operator=(const reporter&) = delete;

  // "{" or "}", which letter code does not use.
  void report_brace(std::string_view brace, code_buffer& piece);
  // A syllable of more than 127 codes, of which syllable holds at least the first 128.
  void report_too_long(std::string_view syllable, code_buffer& piece);
  // A syllable that breaks a spelling rule, echoed from its failing segment on. whole is
  // the syllable without its leading digits and brackets, whose units start in piece at
  // from.
  void report_spelling(report_kind kind, std::string_view failing, std::string_view whole,
                       std::size_t from, code_buffer& piece);
  // Bytes that are no UTF-8, in text read as UTF-8: appends U+FFFD to piece and reports
  // them, with nothing to write into the text or to replace.
  void report_invalid_utf8(std::string_view bytes, code_buffer& piece);

  // With reports left out of the text, appends codes as their own input text; otherwise
  // does nothing. The converter calls it for the codes that a too-long syllable drops.
  virtual void write_dropped(std::string_view codes, code_buffer& piece) = 0;

  // Whether the digits of the text are written as Tibetan digits (U+0F20 to U+0F29), as
  // the Extended Wylie scheme has them, rather than as themselves. The analyser asks the
  // reporter it is given, which is the conversion that owns it.
  bool tibetan_digits = false;
  // Whether the text is read as UTF-8, as the pipeline reads romanised text: a character
  // that is not ASCII ends the syllable before it and is copied as itself. The scanner
  // asks, as the analyser asks for the digits.
  bool utf8_text = false;
  // Whether the letter code is that of the Extended Wylie reading (converter_settings::ewts).
  bool ewts_text = false;
  // Whether a rejected syllable that is Sanskrit (sanskrit_spelling.hpp) is reported with
  // the kind sanskrit, its text as that of its failing rule. A reporter of spellings
  // tried has no use for it.
  bool tells_sanskrit = true;

  // How many reports this reporter has made. Work during which the count stays the same
  // reported nothing.
  std::size_t count() const noexcept { return count_; }

  // The romanised spelling of a syllable of letter code: Cos echoes as chos, Qig as tshig,
  // bsgrubs as itself. The result lives in the reporter's buffer, which the next report
  // overwrites.
  std::string_view echo_syllable(std::string_view syllable);

protected:
  ~reporter() = default;
  // Takes one report: writes it into piece, or its replacement, and hands it on.
  virtual void deliver(const report& r, code_buffer& piece) = 0;

private:
  void make(const report& r, code_buffer& piece) {
    ++count_;
    deliver(r, piece);
  }

  std::array<char, longest_spelling_report> text_{};
  std::size_t count_ = 0;
  std::unique_ptr<code_buffer> trial_; // the Sanskrit forms tried, made when first needed
};

// Appends each byte of text to piece as the code unit of the same value. A byte 0xFF
// becomes U+0000 in the output (it once marked a zero byte inside the output strings), as
// does a NUL.
void append_report_text(std::string_view text, code_buffer& piece);

} // namespace sylvert::converter
