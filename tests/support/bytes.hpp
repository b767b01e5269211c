// SPDX-License-Identifier: Apache-2.0
#pragma once
// Byte helpers for tests: expected UTF-16LE output written as readable code units, and
// failure messages that show bytes in hex.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace sylvert::testing {

// The UTF-16LE bytes of units, low byte first.
inline std::string utf16le(std::u16string_view units) {
  std::string bytes;
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// What sylvert3 writes for text that converts to units: the byte-order mark, then units.
inline std::string converted(std::u16string_view units) { return "\xFF\xFE" + utf16le(units); }

// Code units of plain ASCII text, such as a diagnostic inside the output.
inline std::u16string ascii_units(std::string_view text) {
  std::u16string units;
  for (const char c : text)
    units.push_back(static_cast<unsigned char>(c));
  return units;
}

inline std::string hex(std::string_view bytes) {
  std::string text;
  char pair[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(bytes[i]));
    if (i > 0)
      text += (i % 2 == 0) ? "  " : " ";
    text += pair;
  }
  return text;
}

// Code units as U+XXXX, one after another, for comparing composed output.
inline std::string unit_names(std::u16string_view units) {
  std::string text;
  char name[12];
  for (const char16_t unit : units) {
    std::snprintf(name, sizeof name, "%sU+%04X", text.empty() ? "" : " ", unsigned{unit});
    text += name;
  }
  return text;
}

// UTF-16LE as UTF-8, with each CR LF as LF where lf is set (a CR elsewhere stays), and each
// LF with no CR before it as CR LF where it is not: each unit is one character of the Basic
// Multilingual Plane, or one of a surrogate pair.
inline std::string utf8_of(std::string_view utf16, bool lf) {
  std::string out;
  const auto unit_at = [&](std::size_t i) {
    return static_cast<unsigned char>(utf16[i]) |
           static_cast<unsigned>(static_cast<unsigned char>(utf16[i + 1])) << 8;
  };
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    const unsigned unit = unit_at(i);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < utf16.size()) {
      const unsigned c = 0x10000 + ((unit - 0xD800) << 10) + (unit_at(i + 2) - 0xDC00);
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
      i += 2;
      continue;
    }
    if (lf && unit == '\r' && i + 3 < utf16.size() && utf16[i + 2] == '\n' && utf16[i + 3] == 0)
      continue;
    if (!lf && unit == '\n' && (i < 2 || utf16[i - 2] != '\r' || utf16[i - 1] != 0))
      out += '\r';
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | unit >> 6);
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | unit >> 12);
      out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

// UTF-16LE with its byte-order mark as UTF-8, as iconv -f UTF-16 -t UTF-8 makes it, with
// each CR LF as LF.
inline std::string utf8_lf_of(std::string_view utf16) {
  return utf8_of(utf16.substr(std::min<std::size_t>(2, utf16.size())), true);
}

} // namespace sylvert::testing
