#pragma once
// Cuts letter-code text into pieces: a mark (tsheg, shad, line end, space, bracket), an
// illegal brace, or one syllable.

#include "converter/code_buffer.hpp"

#include <cstddef>
#include <string_view>

namespace sylvert::converter {

// The longest syllable that is analysed; the codes of a longer one after its 127th are
// reported and dropped.
inline constexpr std::size_t longest_syllable = 127;

// Consumes the piece at text[position] and appends its code units to piece. Returns the
// number of characters consumed: at least 1, at most text.size() - position.
//
// text must hold the whole piece: a syllable runs to its end character or to the end of
// text. text[position - 1], when there is one, is the character before the position; a
// line end is preceded by a tsheg unless that character is "/", "," or "}", or the line
// end stands alone on its line (no character before it, or a line feed).
std::size_t scan_step(std::string_view text, std::size_t position, code_buffer& piece);

} // namespace sylvert::converter
