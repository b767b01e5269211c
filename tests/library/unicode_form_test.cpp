// SPDX-License-Identifier: Apache-2.0
// The forward direction's Unicode in NFD and NFC: what utf8proc makes of the text as the
// converter writes it, byte for byte, in every output form, in chunks and in parts on
// threads, on generated text, on every pair of Tibetan characters and on the reference
// data.
#include "library/unicode_form.hpp"
#include "tests/library/library_support.hpp"
#include "tests/support/generated_text.hpp"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sylvert::testing {
namespace {

// utf8proc's form of UTF-8 text (NUL bytes included).
std::string utf8proc_form(std::string_view text, unicode_form form) {
  utf8proc_uint8_t* mapped = nullptr;
  const auto flags = static_cast<utf8proc_option_t>(
      UTF8PROC_STABLE | (form == unicode_form::nfc ? UTF8PROC_COMPOSE : UTF8PROC_DECOMPOSE));
  const utf8proc_ssize_t size =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                   static_cast<utf8proc_ssize_t>(text.size()), &mapped, flags);
  if (size < 0)
    throw std::runtime_error(utf8proc_errmsg(size));
  std::string result(reinterpret_cast<char*>(mapped), static_cast<std::size_t>(size));
  std::free(mapped);
  return result;
}

options in(unicode_form form, output_format format = output_format::utf8_lf) {
  options chosen{format};
  chosen.normalize = form;
  return chosen;
}

constexpr unicode_form both[] = {unicode_form::nfd, unicode_form::nfc};

// The romanised text's Tibetan in each form is utf8proc's form of it as written.
void expect_forms_of(const std::string& romanised, const std::string& name) {
  const std::string written = to_unicode(romanised, in(unicode_form::as_written)).text;
  for (const unicode_form form : both) {
    const std::string ours = to_unicode(romanised, in(form)).text;
    EXPECT_EQ(ours, utf8proc_form(written, form))
        << name << ", " << (form == unicode_form::nfd ? "NFD" : "NFC") << ": "
        << first_difference(ours, utf8proc_form(written, form));
  }
}

TEST(UnicodeForm, SpellingsOfTheSameLetterGiveTheSameBytes) {
  // gha and g+ha are written apart (U+0F43, U+0F42 U+0FB7), and alike in both forms.
  EXPECT_NE(to_unicode("gha\n", {output_format::utf8_lf}).text,
            to_unicode("g+ha\n", {output_format::utf8_lf}).text);
  for (const unicode_form form : both) {
    EXPECT_EQ(to_unicode("gha dzha b+ha\n", in(form)).text,
              to_unicode("g+ha dz+ha bha\n", in(form)).text);
    EXPECT_EQ(to_unicode("gha\n", in(form)).text, "\xE0\xBD\x82\xE0\xBE\xB7\xE0\xBC\x8B\n");
    // Other scripts are copied as they are: é stays U+00E9, which NFD would decompose.
    EXPECT_EQ(to_unicode("ka \xC3\xA9\n", in(form)).text,
              to_unicode("ka \xC3\xA9\n", {output_format::utf8_lf}).text);
  }
}

TEST(UnicodeForm, GeneratedTextIsUtf8procsForm) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed)
    expect_forms_of(random_romanised(seed, 20000), "seed " + std::to_string(seed));
}

// Tibetan script in the input is copied: every character of the block before every other
// one, marks out of canonical order among them, is reordered as Unicode has it.
TEST(UnicodeForm, EveryPairOfTibetanCharactersIsUtf8procsForm) {
  const auto utf8 = [](char32_t code) {
    return std::string{static_cast<char>(0xE0 | (code >> 12)),
                       static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (code & 0x3F))};
  };
  std::string text;
  for (char32_t a = 0x0F00; a <= 0x0FFF; ++a) {
    for (char32_t b = 0x0F00; b <= 0x0FFF; ++b)
      text += utf8(a) + utf8(b) + " ";
    text += "ka" + utf8(a) + "\n";
  }
  expect_forms_of(text, "pairs");
}

TEST(UnicodeForm, EveryOutputFormAndChunkingGivesTheSameText) {
  const std::string romanised = random_romanised(7, 30000) + "kA+u\xE0\xBD\xB4\xE0\xBD\xB1";
  for (const unicode_form form : both) {
    const std::string lf = to_unicode(romanised, in(form)).text;
    const std::string crlf = to_unicode(romanised, in(form, output_format::utf8_crlf)).text;
    const std::string units = to_unicode(romanised, in(form, output_format::utf16le)).text;
    ASSERT_EQ(units.size() % 2, 0u);
    std::u16string wide((units.size() - 2) / 2, u'\0');
    std::memcpy(wide.data(), units.data() + 2, wide.size() * 2);
    std::string encoded(wide.size() * 3 + 1, '\0');
    encoded.resize(
        static_cast<std::size_t>(utf16_as_utf8(wide.data(), 0, wide.size(), wide.size(),
                                               output_format::utf8_crlf, encoded.data()) -
                                 encoded.data()));
    EXPECT_EQ(encoded, crlf) << first_difference(encoded, crlf);
    EXPECT_EQ(utf8proc_form(crlf, form), crlf);
    EXPECT_EQ(lf, utf8proc_form(to_unicode(romanised, {output_format::utf8_lf}).text, form));
  }
}

// The writer holds a character cut by a chunk's end, and the marks that a later one may
// still precede, in UTF-8 and in UTF-16: chunks of every small size give one text.
TEST(UnicodeForm, TheWriterGivesTheSameBytesWhateverTheChunks) {
  const std::string utf8 = to_unicode("gha kA+u rgyu\xE0\xBD\xB4\xE0\xBD\xB1 g+ha\n"
                                      "\xE0\xBD\x80\xE0\xBE\x84\xE0\xBD\xB2\xE2\x80\x94\n",
                                      {output_format::utf8_lf})
                               .text;
  const std::string utf16 =
      to_unicode("gha kA+u rgyu\xE0\xBD\xB4\xE0\xBD\xB1\n", {output_format::utf16le}).text;
  for (const bool wide : {false, true}) {
    const std::string& text = wide ? utf16 : utf8;
    std::string whole;
    library::unicode_form_writer one(wide);
    one.write(text.data(), text.size(), whole);
    one.finish(whole);
    if (!wide) {
      EXPECT_EQ(whole, utf8proc_form(utf8, unicode_form::nfd));
    }
    for (std::size_t chunk = 1; chunk <= 7; ++chunk) {
      std::string out;
      library::unicode_form_writer writer(wide);
      for (std::size_t at = 0; at < text.size(); at += chunk)
        writer.write(text.data() + at, std::min(chunk, text.size() - at), out);
      writer.finish(out);
      EXPECT_EQ(out, whole) << (wide ? "UTF-16" : "UTF-8") << ", chunks of " << chunk;
    }
  }
}

// An endless run of marks (copied Tibetan script, U+0F74 U+0F71 over and over) is put in
// order in pieces of at most 30 marks, as no real text has more: memory stays bounded, and
// a run of that length or less is Unicode's form exactly.
TEST(UnicodeForm, ALongRunOfMarksIsOrderedInBoundedPieces) {
  std::string run_of_30 = "\xE0\xBD\x80", endless = "\xE0\xBD\x80";
  for (int i = 0; i < 15; ++i)
    run_of_30 += "\xE0\xBD\xB4\xE0\xBD\xB1"; // U+0F74 U+0F71
  for (int i = 0; i < 100000; ++i)
    endless += "\xE0\xBD\xB4\xE0\xBD\xB1";
  std::string out;
  library::unicode_form_writer exact(false);
  exact.write(run_of_30.data(), run_of_30.size(), out);
  exact.finish(out);
  EXPECT_EQ(out, utf8proc_form(run_of_30, unicode_form::nfd));
  out.clear();
  library::unicode_form_writer bounded(false);
  bounded.write(endless.data(), endless.size(), out);
  bounded.finish(out);
  EXPECT_EQ(out.size(), endless.size());
  // Each piece of 30 marks is in order: fifteen U+0F71, then fifteen U+0F74.
  std::string piece;
  for (int i = 0; i < 15; ++i)
    piece += "\xE0\xBD\xB1";
  for (int i = 0; i < 15; ++i)
    piece += "\xE0\xBD\xB4";
  EXPECT_EQ(out.substr(3, piece.size()), piece);
  EXPECT_EQ(out.substr(3 + piece.size(), piece.size()), piece);
}

TEST(UnicodeForm, PartsOnThreadsGiveTheBytesOfOneConversion) {
  const std::string romanised = random_romanised(11, 1 << 20);
  for (const output_format format : {output_format::utf8_lf, output_format::utf16le}) {
    const options chosen = in(unicode_form::nfd, format);
    const std::string one = to_unicode(romanised, chosen).text;
    std::size_t read = 0;
    std::string parts;
    convert_in_parts(
        parallel_kind::pipeline,
        [&](char* buffer, std::size_t capacity) {
          const std::size_t n = std::min(capacity, romanised.size() - read);
          std::memcpy(buffer, romanised.data() + read, n);
          read += n;
          return n;
        },
        [&](std::string& bytes, std::size_t from) { parts.append(bytes, from); }, {}, chosen, 4);
    EXPECT_EQ(parts, one) << first_difference(parts, one);
  }
}

TEST(UnicodeForm, ReferenceDataIsUtf8procsForm) {
  const std::string folder = REFERENCE_DATA_DIR;
  bool found = false;
  for (const char* name :
       {"pairs.tsv", "pairs_sanskrit.tsv", "ewtsjs_words.tsv", "ewtsjs_words_sanskrit.tsv",
        "hunspell_roundtrip.tsv", "kangyur/kangyur_vinayavastu_excerpt.ewts.txt",
        "kangyur/kangyur_vinayavastu_excerpt.bo.txt"}) {
    std::ifstream file(folder + "/" + name, std::ios::binary);
    if (!file)
      continue;
    found = true;
    std::stringstream text;
    text << file.rdbuf();
    // The rows' romanised and Tibetan sides alike: the Tibetan is copied as it is.
    expect_forms_of(text.str(), name);
    options ewts = in(unicode_form::as_written);
    ewts.ewts = true;
    const std::string written = to_unicode(text.str(), ewts).text;
    ewts.normalize = unicode_form::nfd;
    EXPECT_EQ(to_unicode(text.str(), ewts).text, utf8proc_form(written, unicode_form::nfd))
        << name << " with ewts";
  }
  if (!found)
    GTEST_SKIP() << "no reference data in " << folder;
}

} // namespace
} // namespace sylvert::testing
