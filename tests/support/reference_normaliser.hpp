// SPDX-License-Identifier: Apache-2.0
#pragma once
// A second, plainly written normaliser for the tests and the fuzz targets: the rules of the
// one rule table tried one after another, in their order, with a prefix compare at every
// position of the whole text. Its independence lies in that plain search: it shares
// nothing with sylvert1's dispatch tables, pair table and steps, which are checked
// against it.

#include "normaliser/rule_table.hpp"
#include "tests/support/text_mode.hpp"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace sylvert::testing {

inline std::string upper_case_report(char capital) {
  return std::string(1, capital) + " - illegal upper case - converting to lower\n";
}

struct reference_result {
  std::size_t consumed = 0;
  std::string replacement;
  std::string reports; // what the step writes on the error stream
};

// One step at text[0]; a capital there is lowered in text.
inline reference_result reference_step(std::string& text) {
  using normaliser::rules;
  const auto first_matching = [&text](std::size_t begin,
                                      std::size_t end) -> const normaliser::rule* {
    for (std::size_t i = begin; i < end; ++i)
      if (std::string_view(text).starts_with(rules[i].pattern))
        return &rules[i];
    return nullptr;
  };
  reference_result result;
  const normaliser::rule* rule = first_matching(0, normaliser::first_group_size);
  if (rule == nullptr) {
    if (text[0] >= 'A' && text[0] <= 'Z') {
      result.reports = upper_case_report(text[0]);
      text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    rule = first_matching(normaliser::first_group_size, rules.size());
  }
  if (rule == nullptr) {
    result.consumed = 1;
    result.replacement = text.substr(0, 1);
  } else {
    result.consumed = rule->pattern.size();
    result.replacement = rule->replacement;
  }
  return result;
}

struct reference_text {
  std::string letter_code;
  std::string reports;
};

// The letter code of a whole text read in one piece, with the reports in their order.
inline reference_text normalise_reference(const std::string& bytes) {
  std::string text = text_mode(bytes);
  reference_text result;
  for (std::size_t position = 0; position < text.size();) {
    std::string rest = text.substr(position, 4);
    const reference_result step = reference_step(rest);
    result.letter_code += step.replacement;
    result.reports += step.reports;
    position += step.consumed;
  }
  return result;
}

// Bytes as a C string literal, for test names and failure messages: "k\x00h\n".
inline std::string escaped(std::string_view bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto value = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\t') {
      text += "\\t";
    } else if (value >= 0x20 && value < 0x7F) {
      text += c;
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", value);
      text += code;
    }
  }
  return text + "\"";
}

} // namespace sylvert::testing
