// SPDX-License-Identifier: Apache-2.0
#pragma once
// Generated inputs of every kind, for the robustness tests, the byte-identity tests of the
// command and the fuzz targets alike: random binary, and romanised text made of the
// pieces the programs meet (every spelling of the rule table, syllables legal and
// illegal, capitals, separators, line ends of both kinds, brackets and braces, digits,
// NUL, high bytes, byte-order marks, Tibetan script, syllables too long to analyse).
// Each byte of a choice string picks the next piece, so a fuzz input and a random string
// make text of the same kinds.

#include "normaliser/rule_table.hpp"

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sylvert::testing {

// size bytes, each from the seed's generator.
inline std::string random_bytes(std::uint32_t seed, std::size_t size) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(random());
  return bytes;
}

// random_bytes without the byte 0x1A, which ends a text where it stands: all of them are
// converted.
inline std::string random_bytes_to_the_end(std::uint32_t seed, std::size_t size) {
  std::string bytes = random_bytes(seed, size);
  for (char& byte : bytes)
    byte = byte == '\x1A' ? 'a' : byte;
  return bytes;
}

// The pieces of romanised text, after the spellings of the rule table.
inline const std::vector<std::string>& text_pieces() {
  static const std::vector<std::string> pieces = [] {
    std::vector<std::string> all;
    for (const normaliser::rule& r : normaliser::rules)
      all.emplace_back(r.pattern);
    using namespace std::string_literals;
    for (const std::string& piece : {"a"s,
                                     "i"s,
                                     "u"s,
                                     "e"s,
                                     "o"s,
                                     "k"s,
                                     "g"s,
                                     "b"s,
                                     "s"s,
                                     "r"s,
                                     "y"s,
                                     "'"s,
                                     "m"s,
                                     "d"s,
                                     "bsgrubs"s,
                                     "sangs"s,
                                     "rgyas"s,
                                     "bka'"s,
                                     "'gyur"s,
                                     "pad+ma"s,
                                     "kax"s,
                                     "bsgrubss"s,
                                     "Kha"s,
                                     "B"s,
                                     "Q"s,
                                     "\n"s,
                                     "\n"s,
                                     "\r\n"s,
                                     "\r"s,
                                     ","s,
                                     "0"s,
                                     "7"s,
                                     "("s,
                                     ")"s,
                                     "{"s,
                                     "}"s,
                                     "\0"s,
                                     "\x80"s,
                                     "\xFF"s,
                                     "\t"s,
                                     "\xEF\xBB\xBF"s,
                                     "\xE0\xBD\x80"s,
                                     std::string(130, 'k') + "a"})
      all.push_back(piece);
    return all;
  }();
  return pieces;
}

// Romanised text, one piece for each byte of choices.
inline std::string romanised_from(std::string_view choices) {
  const std::vector<std::string>& pieces = text_pieces();
  std::string text;
  for (const char choice : choices)
    text += pieces[static_cast<unsigned char>(choice) % pieces.size()];
  return text;
}

// Romanised text of about size bytes from the seed's generator.
inline std::string random_romanised(std::uint32_t seed, std::size_t size) {
  std::string text;
  for (std::uint32_t round = 0; text.size() < size; ++round)
    text += romanised_from(random_bytes(seed * 7919 + round, 4096));
  return text;
}

} // namespace sylvert::testing
