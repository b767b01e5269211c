#pragma once
// The line loop of sylvert1: reads romanised Tibetan and writes it as letter-code text.

#include "common/checked_output.hpp"
#include "common/text_input.hpp"

namespace sylvert::normaliser {

// Converts the whole input. Lines of any length convert exactly as if each had been read
// in one piece, while memory stays fixed: no spelling is longer than four bytes and none
// holds a line end, so the text is taken in blocks and only the last three bytes of a
// block, which may begin a spelling that goes on in the next, wait for it.
void normalise_lines(common::text_input& input, common::byte_output& output);

} // namespace sylvert::normaliser
