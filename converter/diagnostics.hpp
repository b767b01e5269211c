#pragma once
// Every problem in the text is reported twice: on the standard error stream, and inside
// the output at the place where it stands, with the offending syllable spelled back in
// romanised form.

#include "converter/code_buffer.hpp"

#include <cstddef>
#include <string_view>

namespace sylvert::converter {

// Writes text to the standard error stream byte for byte and appends each of its bytes
// to piece as the code unit of the same value. A byte 0xFF becomes U+0000 in the output,
// as does a NUL.
void write_diagnostic(std::string_view text, code_buffer& piece);

// How many texts write_diagnostic has written in this run. Work during which the count
// stays the same reported nothing.
std::size_t diagnostics_written() noexcept;

// The romanised spelling of a syllable of letter code: Cos echoes as chos, Qig as tshig,
// bsgrubs as itself. The result lives in a buffer that the next call overwrites.
std::string_view echo_syllable(std::string_view syllable);

} // namespace sylvert::converter
