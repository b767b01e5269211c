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

// Whether a spelling tried (by the way back, by the suggestions) is legal: piece is
// cleared and given the syllable's code units, and nothing is reported. A syllable longer
// than the converter takes is not.
bool writes_without_report(std::string_view syllable, code_buffer& piece);

} // namespace sylvert::converter
