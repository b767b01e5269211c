// SPDX-License-Identifier: Apache-2.0
#pragma once
// The byte forms of the converter's output, built as UTF-16 code units: UTF-16LE with a
// byte-order mark and CR LF line ends (what sylvert3 writes), or UTF-8 without a mark,
// with LF or CR LF line ends.

#include "common/report.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace sylvert::converter {

enum class output_format : std::uint8_t { utf16le, utf8_lf, utf8_crlf };

// Writes units[0, size) to sink in format. Changes units (byte order on a big-endian
// machine). A surrogate among them is always one of a pair, a character copied from text
// read as UTF-8; every other unit is one character of the Basic Multilingual Plane.
void write_encoded(output_format format, char16_t* units, std::size_t size,
                   const common::byte_sink& sink);

} // namespace sylvert::converter
