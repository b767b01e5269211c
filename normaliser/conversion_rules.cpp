#include "normaliser/conversion_rules.hpp"

#include "normaliser/rule_dispatch.hpp"

#include <cstdio>

namespace sylvert::normaliser {

namespace {

constexpr std::string_view capital_report = "? - illegal upper case - converting to lower\n";

void report_capital(char capital) {
  std::array<char, capital_report.size()> line;
  capital_report.copy(line.data(), line.size());
  line[0] = capital;
  std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

std::size_t normalise_step(char* text, std::size_t available, replacement_buffer& replacement) {
  const rule_match match = match_rules(pack_bytes(text, available < 4 ? available : 4));
  if (match.lowers_capital) {
    report_capital(text[0]);
    text[0] = static_cast<char>(text[0] + ('a' - 'A'));
  }
  if (match.rule == nullptr) {
    replacement.bytes = {text[0]};
    replacement.size = 1;
    return 1;
  }
  replacement.bytes = match.rule->replacement;
  replacement.size = match.rule->replacement_size;
  return match.rule->length;
}

} // namespace sylvert::normaliser
