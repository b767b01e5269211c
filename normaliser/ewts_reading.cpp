// SPDX-License-Identifier: Apache-2.0
#include "normaliser/ewts_reading.hpp"

#include "common/fixed_form_letters.hpp"

#include <algorithm>
#include <cstdint>

namespace sylvert::normaliser {

namespace {

// Where the step writes its letter code.
struct writer {
  ewts_replacement& to;
  void byte(char b) { to.bytes[to.size++] = b; }
  void text(std::string_view codes) {
    for (const char c : codes)
      byte(c);
  }
  void character(char32_t c) {
    if (c < 0x80) {
      // Overlong: no UTF-8 holds it, so the converter knows it for a character to copy.
      byte(static_cast<char>(0xC0 | c >> 6));
      byte(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x800) {
      byte(static_cast<char>(0xC0 | c >> 6));
      byte(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      byte(static_cast<char>(0xE0 | c >> 12));
      byte(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      byte(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      byte(static_cast<char>(0xF0 | c >> 18));
      byte(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      byte(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      byte(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
};

constexpr char32_t no_character = 0xFFFFFFFF;

char32_t sign_of(char spelling) {
  for (const ewts_sign& s : ewts_signs)
    if (s.spelling == spelling)
      return s.character;
  return no_character;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// "\u0F40" or "\U00000F40" at text[0]: the character and the bytes it takes, or 0 bytes
// where the escape is not whole.
struct escape {
  char32_t character;
  std::size_t length;
};
escape read_hex_escape(const char* text, std::size_t available) {
  const std::size_t digits = text[1] == 'u' ? 4 : 8;
  if (available < 2 + digits)
    return {0, 0};
  char32_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int digit = hex_value(text[2 + i]);
    if (digit < 0)
      return {0, 0};
    value = value << 4 | static_cast<char32_t>(digit);
  }
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return {0, 0};
  return {value, 2 + digits};
}

std::size_t utf8_length(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// A byte taken as it stands, not as Tibetan: ASCII as its character, a byte of another
// character as itself (the converter reads the sequence).
void copy_byte(writer& out, char b) {
  if (static_cast<unsigned char>(b) < 0x80)
    out.character(static_cast<unsigned char>(b));
  else
    out.byte(b);
}

// "\" and what it escapes: a hex escape, or the one character after it, copied. A "\"
// that escapes nothing is copied itself.
std::size_t read_escape(const char* text, std::size_t available, writer& out) {
  if (available >= 2 && (text[1] == 'u' || text[1] == 'U')) {
    const escape e = read_hex_escape(text, available);
    if (e.length != 0) {
      out.character(e.character);
      return e.length;
    }
  } else if (available >= 2 && text[1] != '\n') {
    const std::size_t length =
        std::min(available - 1, utf8_length(static_cast<unsigned char>(text[1])));
    for (std::size_t i = 1; i <= length; ++i)
      copy_byte(out, text[i]);
    return 1 + length;
  }
  out.character('\\');
  return 1;
}

// "[...]": text that is no Tibetan, copied without its brackets; brackets inside nest and
// are copied, escapes inside are read. One that the line ends before closing is copied
// to the line end; one that does not close within the lookahead is a bracket copied.
std::size_t read_bracket(const char* text, std::size_t available, bool at_end, writer& out) {
  const std::size_t window = std::min(available, ewts_lookahead);
  std::size_t depth = 1;
  std::size_t end = 1;
  for (; end < window && text[end] != '\n'; ++end) {
    if (text[end] == '\\') {
      ++end;
      continue;
    }
    depth += text[end] == '[' ? 1 : 0;
    depth -= text[end] == ']' ? 1 : 0;
    if (depth == 0)
      break;
  }
  const bool closed = end < window && depth == 0;
  const bool line_ends = end < window || (at_end && window == available);
  if (!closed && !line_ends) {
    out.character('[');
    return 1;
  }
  const std::size_t content_end = std::min(end, window);
  for (std::size_t at = 1; at < content_end;) {
    if (text[at] == '\\')
      at += read_escape(text + at, content_end - at, out);
    else
      copy_byte(out, text[at++]);
  }
  return closed ? end + 1 : content_end;
}

bool continues_syllable(char c) {
  return (c >= 'a' && c <= 'z') || c == '\'' || c == '+' || c == '.' || c == '-' || c == '^';
}

// The rest of a syllable after a tsa-phru ("g^ra", "fa"), then the tsa-phru: its sign
// stands after the letters of the stack and its vowel.
std::size_t read_to_syllable_end(const char* text, std::size_t available, writer& out) {
  const std::size_t window = std::min(available, ewts_lookahead);
  std::size_t at = 0;
  replacement_buffer step;
  while (at < window && continues_syllable(text[at]) && at < 64) {
    if (text[at] == '^') {
      ++at;
      continue;
    }
    if (at + 1 < window && text[at] != '-' && takes_ewts_step(text[at], text[at + 1]) &&
        !(text[at] == '+' && may_stack_in_ewts(text[at + 1])))
      break;
    at += normalise_step(text + at, window - at, step);
    out.text(step.view());
  }
  out.character(U'\u0F39');
  return at;
}

char32_t vowel_sign(char vowel) {
  switch (vowel) {
  case 'i':
    return U'\u0F72';
  case 'u':
    return U'\u0F74';
  case 'e':
    return U'\u0F7A';
  case 'o':
    return U'\u0F7C';
  case 'A':
    return U'\u0F71';
  default:
    return no_character;
  }
}

char32_t subjoined_after_vowel(char letter) {
  switch (letter) {
  case 'a':
    return U'\u0FB8';
  case 'r':
    return U'\u0FB2';
  case 'y':
    return U'\u0FB1';
  case 'l':
    return U'\u0FB3';
  case 'w':
    return U'\u0FAD';
  default:
    return no_character;
  }
}

// A vowel and the signs that "+" stacks on it ("rdo+e", "ge+r", "a+yo"), read from the
// lowest upward as written; the vowel alone where what follows "+" is none of them.
std::size_t read_stacked_signs(const char* text, std::size_t available, writer& out) {
  out.byte(text[0]);
  std::size_t at = 1;
  while (at + 1 < available && text[at] == '+') {
    const char next = text[at + 1];
    const char32_t vowel = vowel_sign(next);
    const char32_t letter = subjoined_after_vowel(next);
    if (vowel == no_character && letter == no_character && next != 'I' && next != 'U')
      break;
    if (next == 'I' || next == 'U') {
      out.character(U'\u0F71');
      out.character(next == 'I' ? U'\u0F72' : U'\u0F74');
    } else {
      out.character(vowel != no_character ? vowel : letter);
    }
    at += 2;
    // A letter's own vowel: "a" writes nothing, another its sign ("+ro").
    if (next != 'a' && vowel == no_character && at < available) {
      if (text[at] == 'a') {
        ++at;
      } else if (const char32_t own = vowel_sign(text[at]); own != no_character) {
        out.character(own);
        ++at;
      }
    }
  }
  return at;
}

} // namespace

std::size_t ewts_step(const char* text, std::size_t available, ewts_replacement& replacement) {
  replacement.size = 0;
  replacement.lowered_capital = false;
  writer out{replacement};
  const char second = available >= 2 ? text[1] : '\0';
  if (text[0] == ewts_space) {
    out.byte(' ');
    return 1;
  }
  if (is_curly_apostrophe(text, available)) {
    out.byte('\'');
    return 3;
  }
  const auto classic_step = [&] {
    replacement_buffer classic;
    const std::size_t length = normalise_step(text, available, classic);
    out.text(classic.view());
    replacement.lowered_capital = classic.lowered_capital;
    return length;
  };
  if (!takes_ewts_step(text[0], second) || text[0] == curly_lead)
    return classic_step();
  // Whether the text ends within the lookahead: an open bracket then runs to its end.
  const bool at_end = available <= ewts_lookahead;
  switch (text[0]) {
  case '\\':
    return read_escape(text, available, out);
  case '[':
    return read_bracket(text, available, at_end, out);
  case ']':
    out.character(']');
    return 1;
  case '~':
    if (second == 'M' && available >= 3 && text[2] == '`') {
      out.character(U'\u0F82');
      return 3;
    }
    if (second == 'M' || second == 'X') {
      out.character(second == 'M' ? U'\u0F83' : U'\u0F35');
      return 2;
    }
    out.character('~');
    return 1;
  case '^':
    return 1 + read_to_syllable_end(text + 1, available - 1, out);
  case 'f':
  case 'v':
    out.byte(text[0] == 'f' ? 'P' : 'b');
    return 1 + read_to_syllable_end(text + 1, available - 1, out);
  case ' ': // a space before a space: the run is one tsheg, written at its last space
    return 1;
  case '+':
    if (second == 'W') { // the fixed-form wa U+0FBA, as "+Y" and "+R" are read: "s+Wa"
      out.text("+w");
      return 2;
    }
    if (second == 'a') {
      // The a-chen under a stack with a vowel of its own is the stack mark before the
      // vowel: "b+ae" as "b+e", U+0F56 U+0FB8 U+0F7A.
      if (available >= 3 && in("eoAIU", text[2])) {
        out.byte('+');
        return 2;
      }
      return classic_step();
    }
    if (second == 'l') {
      // The vocalic l is written under the stack as it stands, with no a-chen: "c+l-I".
      if (available >= 4 && text[2] == '-' && (text[3] == 'i' || text[3] == 'I'))
        return 1;
      return classic_step();
    }
    return 1; // before a sign, which stands after the stack anyway: "g+X"
  case 'R':   // before "+": the fixed-form ra U+0F6A on top of the stack, "R+na"
    out.byte(common::fixed_form_ra);
    return 1;
  case '-':
    if (second == 't') {
      const bool aspirated = available >= 3 && text[2] == 'h';
      out.byte(aspirated ? 'W' : 'V');
      return aspirated ? 3 : 2;
    }
    if (second == 'I')
      out.character(U'\u0F71');
    out.character(U'\u0F80');
    return 2;
  case '/':
  case '|':
  case ';':
  case ':': {
    // A shad or gter tsheg, and the spaces after it, which are one space: "dad stobs/
    // phyag", "chos: phyag".
    std::size_t at = 1;
    if (text[0] == '/' && second == '/') {
      out.character(U'\u0F0E');
      at = 2;
    } else if (text[0] == '/') {
      out.byte(',');
    } else {
      out.character(sign_of(text[0]));
    }
    const std::size_t window = std::min(available, ewts_lookahead);
    const std::size_t spaces_from = at;
    while (at < window && text[at] == ' ')
      ++at;
    if (at > spaces_from)
      out.byte(' ');
    return at;
  }
  default:
    break;
  }
  if (const char32_t sign = sign_of(text[0]); sign != no_character) {
    out.character(sign);
    return 1;
  }
  return read_stacked_signs(text, available, out);
}

} // namespace sylvert::normaliser
