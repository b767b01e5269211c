#pragma once
// The line loop of sylvert3: reads letter-code text, converts it piece by piece and writes
// UTF-16LE with a byte-order mark.

#include "common/checked_output.hpp"
#include "common/text_input.hpp"

namespace sylvert::converter {

// Converts the whole input. Lines of any length convert exactly as if each had been read
// in one piece, while memory stays fixed: a syllable needs only its first 128 codes (the
// rest is dropped by the too-long rule) and a line end only the character before it.
void convert_lines(common::text_input& input, common::byte_output& output);

} // namespace sylvert::converter
