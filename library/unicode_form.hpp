// SPDX-License-Identifier: Apache-2.0
#pragma once
// The forward direction's Unicode made NFD or NFC. The converter writes some letters
// precomposed (gha, U+0F43) and some decomposed (g+ha, U+0F42 U+0FB7), and the marks of
// a stack in its own order; a corpus kept in one normalisation form wants one spelling.
//
// NFD of Tibetan is the canonical decomposition and the marks of each run of non-starters
// put in the order of their combining classes: ཀུཾ stays U+0F40 U+0F74 U+0F7E. NFC is the
// same for Tibetan, because Unicode excludes every precomposed Tibetan character from
// composition (U+0F43 and the other aspirates, U+0F69, U+0F76, U+0F78, and the vowel
// pairs U+0F73, U+0F75, U+0F81). Characters outside the Tibetan block are copied as they
// are, and count as starters: the marks of other scripts are not reordered.

#include <cstddef>
#include <string>
#include <vector>

namespace sylvert::library {

class unicode_form_writer {
public:
  // utf16: the bytes are UTF-16LE (output_format::utf16le), else UTF-8.
  explicit unicode_form_writer(bool utf16) : utf16_(utf16) {}

  // Appends to out the normalised bytes of the next chunk of output. A character cut by
  // the chunk's end, and the marks that a later one may still have to precede, are held.
  void write(const char* data, std::size_t size, std::string& out);
  // Appends what is held: the text has ended.
  void finish(std::string& out);

private:
  struct mark {
    unsigned char combining_class;
    char16_t code;
  };
  std::size_t tibetan_utf8(const unsigned char* bytes, std::size_t size, std::string& out);
  std::size_t tibetan_utf16(const unsigned char* bytes, std::size_t size, std::string& out);
  void character(char16_t code, std::string& out);
  void one(char16_t code, std::string& out);
  void copied(const unsigned char* from, const unsigned char* to, std::string& out);
  void flush(std::string& out);
  void append(char16_t code, std::string& out) const;

  bool utf16_;
  static constexpr std::size_t most_held_marks = 30;
  std::vector<mark> held_; // the non-starters since the last starter, in output order
  std::string cut_;        // the start of a character that the chunk's end cut
};

} // namespace sylvert::library
