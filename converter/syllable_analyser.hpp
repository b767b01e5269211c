// SPDX-License-Identifier: Apache-2.0
#pragma once
// Checks one syllable of letter code against the rules of Tibetan spelling and writes its
// Tibetan letters and signs, or reports it as illegal.

#include "converter/code_buffer.hpp"
#include "converter/diagnostics.hpp"

#include <string_view>

namespace sylvert::converter {

// Appends the syllable's code units (or, for an illegal syllable, what was composed before
// the failing segment and then the report, made through reports) to piece, after what
// piece already holds.
// syllable holds at most 127 codes and none of the line scanner's separators; "(" and ")"
// on their own are written as themselves.
void analyse_syllable(std::string_view syllable, code_buffer& piece, reporter& reports);

} // namespace sylvert::converter
