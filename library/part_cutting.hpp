// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a text converted in parts may be cut: after a line feed, which no conversion
// carries anything across. In UTF-8 (and letter code) that is the byte 0x0A; in UTF-16 the
// code unit U+000A, two bytes at an even offset from the start of the text, in the byte
// order of its byte-order mark ("\n\0" after FF FE, "\0\n" after FE FF).

#include "sylvert/sylvert.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sylvert::library {

enum class text_form : std::uint8_t { utf8, utf16le, utf16be };

// The byte-order mark of UTF-16 in its form, which a later part is fed first so that it is
// read in that form; empty for UTF-8.
std::string_view utf16_mark(text_form form) noexcept;

// The form of a text that begins with start: UTF-16 where it begins with a byte-order mark
// of UTF-16 and may be (only the way back reads UTF-16).
text_form form_of(std::string_view start, bool utf16_allowed) noexcept;

// The bytes of text through its last line feed, 0 for none; text begins at an even offset.
std::size_t through_last_line_feed(std::string_view text, text_form form) noexcept;
// The bytes of text through its first line feed, 0 for none; text begins at an offset of
// the parity given (0 even, 1 odd).
std::size_t through_first_line_feed(std::string_view text, text_form form,
                                    unsigned parity) noexcept;
// The line feeds in text, which begins at an even offset.
std::uint64_t line_feeds_in(std::string_view text, text_form form) noexcept;

// The CR bytes before LFs in text that the conversions going forward drop, as they drop a
// UTF-8 byte-order mark at the start: their reports' offsets count neither. Each pass of
// the text filter drops a CR directly before an LF; the pipeline's text passes it twice
// (so "ab\r\r\n" reads as "ab\n"), the converter's once. crs_before is the run of CRs
// directly before text.
std::uint64_t dropped_returns(std::string_view text, std::uint64_t crs_before,
                              unsigned passes) noexcept;
// The run of CRs at the end of text, after crs_before before it.
std::uint64_t trailing_returns(std::string_view text, std::uint64_t crs_before) noexcept;

// The bytes of text that a conversion of the kind reads: going forward, those before a
// byte 0x1A, which ends the text as in one conversion ("ka\x1Akha" converts "ka" alone).
std::size_t before_text_end(parallel_kind kind, std::string_view text) noexcept;
// The bytes of text (a part, or a piece of one) that a conversion of the kind does not read
// as text, and which its reports' offsets do not count: going forward, a CR directly before
// an LF, and a UTF-8 byte-order mark where text begins a text whose start is skipped
// (skips_mark). crs_before is the run of CRs directly before text.
std::uint64_t unread_bytes(parallel_kind kind, std::string_view text, std::uint64_t crs_before,
                           bool skips_mark) noexcept;
// The bytes at the start of a later part's output that one conversion writes once, at the
// start of the text: going forward to UTF-16LE, its byte-order mark.
std::size_t written_once(parallel_kind kind, output_format format) noexcept;

} // namespace sylvert::library
