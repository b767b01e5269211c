// SPDX-License-Identifier: Apache-2.0
#include "converter/diagnostics.hpp"

#include "converter/sanskrit_spelling.hpp"

#include <algorithm>
#include <array>

namespace sylvert::converter {

namespace {

// Each letter code once, and no spelling empty.
constexpr bool spellings_are_well_formed() {
  // The search starts one past i, so it finds only a second occurrence of the same code; with a
  // duplicate, the table below would keep just the later spelling.
  for (std::size_t i = 0; i < echo_spelling_set.size(); ++i)
    if (echo_spelling_set.find(echo_spelling_set[i], i + 1) != std::string_view::npos)
      return false;
  return std::all_of(echo_spellings.begin(), echo_spellings.end(),
                     [](std::string_view spelling) { return !spelling.empty(); });
}
static_assert(spellings_are_well_formed());

// Indexed by the code's unsigned value. A code outside the set keeps an empty view, which
// echo_syllable takes to mean that the code is echoed as itself.
constexpr std::array<std::string_view, 256> spelling_of = [] {
  std::array<std::string_view, 256> table{};
  for (std::size_t i = 0; i < echo_spelling_set.size(); ++i)
    table[static_cast<unsigned char>(echo_spelling_set[i])] = echo_spellings[i];
  return table;
}();

} // namespace

void append_report_text(std::string_view text, code_buffer& piece) {
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    // Going through unsigned char keeps a byte such as 0xE9 at U+00E9; a signed char would widen
    // to U+FFE9.
    piece.append(value == 0xFF ? u'\0' : static_cast<char16_t>(value));
  }
}

std::string_view reporter::echo_syllable(std::string_view syllable) {
  // The cut bounds the echo: 127 codes at the longest spelling each still fit in text_.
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
  const std::string_view text = brace_texts[brace == "{" ? 0 : 1];
  // With piece.size as the start of the replaced part, nothing already in piece is replaced.
  make({report_kind::brace, brace, brace, piece.size, text}, piece);
}

void reporter::report_too_long(std::string_view syllable, code_buffer& piece) {
  make({report_kind::too_long, syllable, {}, piece.size, too_long_text}, piece);
}

void reporter::report_spelling(report_kind kind, std::string_view failing, std::string_view whole,
                               std::size_t from, code_buffer& piece) {
  // The indexes follow the order of spelling_messages; a kind not named here gets the prefix
  // cluster message.
  const std::string_view message = spelling_messages[kind == report_kind::no_vowel         ? 0
                                                     : kind == report_kind::bad_suffix     ? 1
                                                     : kind == report_kind::bad_postsuffix ? 2
                                                                                           : 3];
  // The echo is built after the "\n" in the reporter's buffer, the message after it.
  const std::size_t echoed = echo_syllable(failing).size();
  // Source and target overlap by all but one place, so the copy runs from the end. For "kax",
  // echoed as "kadz", the four letters move to 1 to 4 and the message starts at 5.
  std::copy_backward(text_.begin(), text_.begin() + echoed, text_.begin() + echoed + 1);
  text_[0] = '\n';
  message.copy(text_.data() + 1 + echoed, message.size());
  // The text is that of the rule the syllable fails, whatever its kind.
  report_kind told = kind;
  if (tells_sanskrit) {
    if (!trial_)
      trial_.reset(new code_buffer); // its units are written before they are read
    if (read_as_sanskrit(whole, *trial_).sanskrit)
      told = report_kind::sanskrit;
  }
  // The text is a view into text_, so whoever keeps the report past the next one must copy it.
  make({told, failing, whole, from, {text_.data(), 1 + echoed + message.size()}}, piece);
}

void reporter::report_invalid_utf8(std::string_view bytes, code_buffer& piece) {
  piece.append(u'\uFFFD');
  // U+FFFD is already appended, so its index is piece.size - 1.
  make({report_kind::invalid_encoding, bytes, {}, piece.size - 1, invalid_utf8_text}, piece);
}

} // namespace sylvert::converter
