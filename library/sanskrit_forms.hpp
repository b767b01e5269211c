// SPDX-License-Identifier: Apache-2.0
#pragma once
// The romanised spelling that writes a rejected Sanskrit syllable with "+" where it stacks
// its letters, for the note of its report: ratna gives rat+na, tantra tan+tra, lakShmI
// lak+Sh+mI. Which syllables are Sanskrit, and where the "+" goes, is the converter's rule
// (converter/sanskrit_spelling.hpp), on the syllable's letter code; the "+" is put into the
// romanised text before the spelling of the letter it stacks.

#include "converter/code_buffer.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace sylvert::library {

class sanskrit_forms {
public:
  sanskrit_forms();
  ~sanskrit_forms();
  sanskrit_forms(const sanskrit_forms&) = delete;
  sanskrit_forms& operator=(const sanskrit_forms&) = delete;

  // The legal spelling with "+", or empty: for a syllable that is no Sanskrit, one that
  // is Sanskrit only by its signs (phaT), and one that the normaliser reads as more than
  // one syllable or with a capital lowered.
  std::string stacked(std::string_view romanised);

private:
  std::unique_ptr<converter::code_buffer> trial_;
};

} // namespace sylvert::library
