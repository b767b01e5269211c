#include "converter/diagnostics.hpp"

#include <array>
#include <cstdio>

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

constexpr std::size_t longest_spelling = 3;

constexpr std::array<std::string_view, 256> spelling_of = [] {
  std::array<std::string_view, 256> table{};
  for (std::size_t i = 0; i < spelling_set.size(); ++i) {
    if (!table[static_cast<unsigned char>(spelling_set[i])].empty())
      throw "a letter code is in the spelling set twice";
    table[static_cast<unsigned char>(spelling_set[i])] = spellings[i];
  }
  for (const std::string_view spelling : spellings)
    if (spelling.empty() || spelling.size() > longest_spelling)
      throw "a spelling is empty or too long";
  return table;
}();

// Sized for the longest syllable the scanner hands over, every code spelled out.
constexpr std::size_t longest_syllable = 127;
std::array<char, longest_spelling * longest_syllable> echo_buffer;

std::size_t written = 0;

} // namespace

std::size_t diagnostics_written() noexcept { return written; }

void write_diagnostic(std::string_view text, code_buffer& piece) {
  ++written;
  std::fwrite(text.data(), 1, text.size(), stderr);
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    // 0xFF is written as U+0000: it once marked a zero byte inside the output strings.
    piece.append(value == 0xFF ? u'\0' : static_cast<char16_t>(value));
  }
}

std::string_view echo_syllable(std::string_view syllable) {
  syllable = syllable.substr(0, longest_syllable);
  std::size_t size = 0;
  for (const char code : syllable) {
    const std::string_view spelling = spelling_of[static_cast<unsigned char>(code)];
    if (spelling.empty()) {
      echo_buffer[size++] = code;
    } else {
      for (const char letter : spelling)
        echo_buffer[size++] = letter;
    }
  }
  return {echo_buffer.data(), size};
}

} // namespace sylvert::converter
