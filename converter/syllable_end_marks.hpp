// SPDX-License-Identifier: Apache-2.0
#pragma once
// A bit for each byte of letter code that ends a syllable, so that the converter finds
// the length of a run with one count instead of a byte at a time: "saRs/" has its mark at
// bit 4. Bit i % 8 of marks[i / 8] is that of text[i].

#include <cstddef>
#include <cstdint>

namespace sylvert::converter {

// Marks the bytes of text[0, size) that end a syllable, in the fastest form this processor
// has; marks[0, (size + 7) / 8) are written, the bits past size 0.
void mark_syllable_ends(const char* text, std::size_t size, std::uint8_t* marks) noexcept;

// The same a byte at a time, to check the fast form against.
void mark_syllable_ends_plain(const char* text, std::size_t size, std::uint8_t* marks) noexcept;

} // namespace sylvert::converter
