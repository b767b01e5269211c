// SPDX-License-Identifier: Apache-2.0
#include "converter/diagnostics.hpp"

#include <algorithm>
#include <array>

namespace sylvert::converter {

namespace {

// The letter codes whose romanised spelling is not the code itself, and their spellings:
// the spellings that the normaliser turns into these codes, but for ssa, which echoes as
// "S" (so kssa "F" echoes as "kS").
constexpr std::string_view spelling_set = "KGRCvNVWXYLTDPBqQxJZfFSMHAIUEO\x1B\x11\x18\x19";
constexpr std::array<std::string_view, 34> spellings = {
    "kh", "gh", "ng", "ch", "jh",  "ny", "T",   "Th",  "D",   "Dh", "N", "th",
    "dh", "ph", "bh", "ts", "tsh", "dz", "dzh", "zh",  "sh",  "kS", "S", "M",
    "H",  "A",  "I",  "U",  "ai",  "au", "r-i", "r-I", "l-i", "l-I"};
static_assert(spelling_set.size() == spellings.size());

// Each letter code once, each spelling as long as an echo may be.
constexpr bool spellings_are_well_formed() {
  for (std::size_t i = 0; i < spelling_set.size(); ++i)
    if (spelling_set.find(spelling_set[i], i + 1) != std::string_view::npos)
      return false;
  return std::all_of(spellings.begin(), spellings.end(), [](std::string_view spelling) {
    return !spelling.empty() && spelling.size() <= longest_echo_spelling;
  });
}
static_assert(spellings_are_well_formed());

constexpr std::array<std::string_view, 256> spelling_of = [] {
  std::array<std::string_view, 256> table{};
  for (std::size_t i = 0; i < spelling_set.size(); ++i)
    table[static_cast<unsigned char>(spelling_set[i])] = spellings[i];
  return table;
}();

constexpr std::string_view too_long_text = "\n - Syllable too long - truncated\n\n";

} // namespace

void append_report_text(std::string_view text, code_buffer& piece) {
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    piece.append(value == 0xFF ? u'\0' : static_cast<char16_t>(value));
  }
}

std::string_view reporter::echo_syllable(std::string_view syllable) {
  syllable = syllable.substr(0, longest_syllable);
  std::size_t size = 0;
  for (const char code : syllable) {
    const std::string_view spelling = spelling_of[static_cast<unsigned char>(code)];
    if (spelling.empty()) {
      text_[size++] = code;
    } else {
      for (const char letter : spelling)
        text_[size++] = letter;
    }
  }
  return {text_.data(), size};
}

void reporter::report_brace(std::string_view brace, code_buffer& piece) {
  const std::string_view text = brace == "{" ? "\nIllegal use of { \n" : "\nIllegal use of } \n";
  make({report_kind::brace, brace, brace, piece.size, text}, piece);
}

void reporter::report_too_long(std::string_view syllable, code_buffer& piece) {
  make({report_kind::too_long, syllable, {}, piece.size, too_long_text}, piece);
}

void reporter::report_spelling(report_kind kind, std::string_view failing, std::string_view whole,
                               std::size_t from, code_buffer& piece) {
  std::string_view message;
  switch (kind) {
  case report_kind::no_vowel:
    message = " - Illegal tibetan syllable - no vowel\n";
    break;
  case report_kind::bad_suffix:
    message = " - Illegal tibetan syllable - bad suffix\n";
    break;
  case report_kind::bad_postsuffix:
    message = " - Illegal tibetan syllable - bad postsuffix\n";
    break;
  default:
    message = " - Illegal tibetan syllable - bad prefix cluster\n";
    break;
  }
  // The echo is built after the "\n" in the reporter's buffer, the message after it.
  const std::size_t echoed = echo_syllable(failing).size();
  std::copy_backward(text_.begin(), text_.begin() + echoed, text_.begin() + echoed + 1);
  text_[0] = '\n';
  message.copy(text_.data() + 1 + echoed, message.size());
  make({kind, failing, whole, from, {text_.data(), 1 + echoed + message.size()}}, piece);
}

} // namespace sylvert::converter
