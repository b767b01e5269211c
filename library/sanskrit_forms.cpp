// SPDX-License-Identifier: Apache-2.0
#include "library/sanskrit_forms.hpp"
#include "library/syllable_steps.hpp"

#include "converter/diagnostics.hpp"
#include "converter/line_scanner.hpp"
#include "converter/sanskrit_spelling.hpp"
#include "converter/syllable_analyser.hpp"
#include "normaliser/conversion_rules.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace sylvert::library {
namespace {

// A syllable's letter code, and where in its romanised text the spelling of each code
// begins (none, for a code that is not the first its spelling makes).
struct read_syllable {
  std::array<char, converter::longest_syllable> code{};
  std::array<std::size_t, converter::longest_syllable> begins{};
  std::size_t size = 0;
  static constexpr std::size_t none = ~std::size_t{0};

  bool read(std::string_view romanised) {
    size = 0;
    return read_syllable_steps(romanised, [&](std::size_t begun, bool first, char letter) {
      if (size == code.size())
        return false;
      begins[size] = first ? begun : none;
      code[size++] = letter;
      return true;
    });
  }
  std::string_view view() const noexcept { return {code.data(), size}; }
};

} // namespace

sanskrit_forms::sanskrit_forms() = default;
sanskrit_forms::~sanskrit_forms() = default;

std::string sanskrit_forms::stacked(std::string_view romanised) {
  read_syllable syllable;
  if (!syllable.read(romanised))
    return {};
  if (!trial_)
    trial_.reset(new converter::code_buffer); // its units are written before they are read
  const converter::sanskrit_reading found = converter::read_as_sanskrit(syllable.view(), *trial_);
  if (!found.sanskrit || found.pluses == 0)
    return {};
  std::string form;
  std::size_t copied = 0;
  for (std::size_t k = 0; k < found.pluses; ++k) {
    const std::size_t at = syllable.begins[found.plus_before[k]];
    if (at == read_syllable::none)
      return {};
    form.append(romanised.substr(copied, at - copied));
    form += '+';
    copied = at;
  }
  form.append(romanised.substr(copied));
  // The form as the normaliser reads it must be the stacks found: a "+" between the
  // letters of one spelling would read otherwise.
  read_syllable check;
  if (!check.read(form) || !converter::writes_without_report(check.view(), *trial_))
    return {};
  return form;
}

} // namespace sylvert::library
