// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the stages hand over about a problem in the text: its kind, where it stands in
// the input, and the text that reports it, byte for byte as the programs print it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sylvert::common {

enum class report_kind : std::uint8_t {
  upper_case, // the normaliser lowered a capital: "K - illegal upper case - ..."
  brace,      // "{" or "}" in letter code
  too_long,   // a syllable of more than 127 codes
  no_vowel,   // the spelling reports of the converter
  bad_suffix,
  bad_postsuffix,
  bad_prefix_cluster,
  no_romanised_form, // the way back: a character the romanisation has no spelling for
  invalid_encoding,  // the way back: bytes that are no UTF-8 (or UTF-16), skipped
  mark_order,        // the way back: marks typed out of the order the converter writes
  sanskrit,          // a rejected syllable that is Sanskrit: phaT, ratna (rat+na)
};

struct located_report {
  report_kind kind;
  std::uint64_t line;   // 1-based, counting the line feeds of the input
  std::uint64_t column; // 1-based byte column in that line
  std::uint64_t length; // bytes of input the offending text takes
  std::string_view text;
  std::uint64_t offset = 0; // where the offending text begins in the input as read as text
};

// Receives the bytes a stage writes, in order.
struct byte_sink {
  void (*write)(void* user, const char* data, std::size_t size) = nullptr;
  void* user = nullptr;
  void operator()(const char* data, std::size_t size) const { write(user, data, size); }
};

// Receives the reports of a stage, in the order of the text within each stage.
struct report_sink {
  void (*deliver)(void* user, const located_report& report) = nullptr;
  void* user = nullptr;
  void operator()(const located_report& report) const {
    if (deliver != nullptr)
      deliver(user, report);
  }
};

// A report's text without the line feeds and spaces that frame it in the converted text,
// as the front ends show it on a line of its own: "\nkadz - Illegal tibetan syllable -
// bad suffix\n" gives "kadz - Illegal tibetan syllable - bad suffix".
constexpr std::string_view without_frame(std::string_view message) noexcept {
  while (!message.empty() && (message.front() == '\n' || message.front() == ' '))
    message.remove_prefix(1);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
    message.remove_suffix(1);
  return message;
}

} // namespace sylvert::common
