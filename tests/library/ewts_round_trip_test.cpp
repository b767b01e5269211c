// SPDX-License-Identifier: Apache-2.0
// The way back under Extended Wylie is an exact inverse: for any valid UTF-8 text, the
// romanised text written with ewts converts with ewts to the same bytes, and neither way
// reports anything. Each case shows the form that a class of characters takes: Extended
// Wylie spellings and signs, escapes for what has no other form or would read otherwise
// where it stands, brackets for text that is no Tibetan.
#include "tests/library/library_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sylvert::testing {
namespace {

options ewts_options() {
  options o = {output_format::utf8_lf};
  o.ewts = true;
  return o;
}
const options ewts = ewts_options();

// Fails unless text goes back and forth byte for byte, without a report either way;
// returns the romanised text.
std::string expect_round_trip(const std::string& text) {
  const result back = to_romanised(text, ewts);
  EXPECT_TRUE(back.diagnostics.empty()) << everything(back);
  const result forward = to_unicode(back.text, ewts);
  EXPECT_TRUE(forward.diagnostics.empty()) << everything(forward);
  EXPECT_EQ(forward.text, text) << "by way of " << back.text;
  return back.text;
}

TEST(EwtsRoundTrip, EachClassOfTextTakesItsFormAndComesBack) {
  const struct {
    std::string text;
    std::string romanised;
  } cases[] = {
      // Syllables, tsheg and shad; the tsheg before a line end is written, as nothing
      // adds it there, and a text without a final line end keeps none.
      {"བཀྲ་ཤིས་བདེ་ལེགས།\n", "bkra shis bde legs/\n"},
      {"བཀྲ་ཤིས་\nཀ", "bkra shis \nka"},
      // The space is "_"; a run of spaces is one tsheg, and the spaces after a shad one
      // space, so a second tsheg, or a tsheg after a shad, is an escape.
      {"ཀ  ཁ། ག", "ka__kha/_ga"},
      {"ཀ་་ཁ།་ག", "ka \\u0F0Bkha/\\u0F0Bga"},
      // Two shads are no double shad "//".
      {"ཀ།།༎།", "ka/\\u0F0D//\\u0F0D"},
      // CR as an escape, the line feed as itself: CR LF and LF alone both come back.
      {"ཀ་ཁ\r\nག\n\r", "ka kha\\u000D\nga\n\\u000D"},
      // Text that is no Tibetan in brackets, the spaces inside it with it, "[", "]" and
      // "\" escaped in it; ASCII digits are such text, as digits are Tibetan digits.
      {"Hello, world [x] a\\b ཀ", "[Hello, world \\[x\\] a\\\\b]_ka"},
      {"ཀ 123 ༡༢༣", "ka_[123]_123"},
      {"中文 😀 ཀ\tཁ", "[中文 😀]_ka[\t]kha"},
      // A Tibetan digit right after a syllable would be read as one of its letters.
      {"ཀ༡", "ka\\u0F21"},
      // Signs with a form of their own; the tsa-phru, which would move to the end of a
      // syllable after it, and signs without a form as escapes.
      {"ཀ༄ཁ༌ག༷ང༹ཅ༁", "ka@kha*gaXnga\\u0F39ca\\u0F01"},
      // Marks out of the converter's order keep theirs; two vowel signs on one letter,
      // which no spelling writes, are escapes too.
      {"ཀེྱ ཀྱེ སཱོ", "\\u0F40\\u0F7A\\u0FB1_kye_\\u0F66\\u0F71\\u0F7C"},
      // Controls, the byte-order mark among them, are escapes.
      {std::string("\xEF\xBB\xBFཀ\x1Aཁ\0", 11), "\\uFEFFka\\u001Akha\\u0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(expect_round_trip(c.text), c.romanised);
  }
}

// The way forward looks for the closing bracket within a window: a long text that is no
// Tibetan takes several brackets.
TEST(EwtsRoundTrip, LongTextThatIsNoTibetanTakesSeveralBrackets) {
  std::string text = "ཀ ";
  for (int k = 0; k < 300; ++k)
    text += "Latin text, [\\] ";
  text += std::string(2000, ' ') + "x\n";
  const std::string romanised = expect_round_trip(text);
  EXPECT_NE(romanised.find("]["), std::string::npos);
}

// Real text, whole files of the reference data with their Latin, tabs and line ends:
// every one comes back byte for byte, also fed in small chunks.
TEST(EwtsRoundTrip, ReferenceFilesComeBackByteForByte) {
  const std::filesystem::path folder = REFERENCE_DATA_DIR;
  if (!std::filesystem::is_directory(folder))
    GTEST_SKIP() << "no reference data in " << folder;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !(name.ends_with(".tsv") || name.ends_with(".txt")))
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SCOPED_TRACE(name);
    const std::string romanised = expect_round_trip(text);
    std::string chunked;
    reverse_stage back([&](std::string_view bytes) { chunked += bytes; }, {}, ewts);
    for (std::size_t at = 0; at < text.size(); at += 5)
      back.feed(std::string_view(text).substr(at, 5));
    back.finish();
    EXPECT_TRUE(chunked == romanised);
    ++files;
  }
  EXPECT_GT(files, 0u);
}

} // namespace
} // namespace sylvert::testing
