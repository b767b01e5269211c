// SPDX-License-Identifier: Apache-2.0
// The library's ways that front ends follow through the public interface: a report's
// message shown without its frame, lines counted and places found as the reports count
// them, and the converter's UTF-16 encoded as the UTF-8 forms write it.
#include <sylvert/sylvert.hpp>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace sylvert::testing {
namespace {

TEST(FrontEndHelpers, ShowAMessageWithoutItsFrame) {
  struct frame_case {
    std::string_view message, shown;
  };
  const frame_case cases[] = {
      {"\nkadz - Illegal tibetan syllable - bad suffix\n",
       "kadz - Illegal tibetan syllable - bad suffix"},
      {" \n\nK - illegal upper case \n", "K - illegal upper case"},
      {"no romanised form for U+0F04", "no romanised form for U+0F04"},
      {"\n \n", ""},
  };
  for (const frame_case& c : cases)
    EXPECT_EQ(without_frame(c.message), c.shown) << c.message;
}

// The frame put back round each kind's message gives the report as the programs print
// it, and the text written with reports inline holds it so.
TEST(FrontEndHelpers, FrameAMessageAsTheProgramsPrintIt) {
  const auto framed = [](const diagnostic_record& d) {
    const report_frame frame = frame_of(d.kind);
    return std::string(frame.before) + d.message + std::string(frame.after);
  };
  struct framed_case {
    std::string_view romanised, printed;
  };
  const framed_case cases[] = {
      {"Ka\n", "K - illegal upper case - converting to lower\n"},
      {"{\n", "\nIllegal use of { \n"},
      {"}\n", "\nIllegal use of } \n"},
      {"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
       "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk\n",
       "\n - Syllable too long - truncated\n\n"},
      {"bsgr\n", "\nbsgr - Illegal tibetan syllable - no vowel\n"},
      {"kax\n", "\nkadz - Illegal tibetan syllable - bad suffix\n"},
      {"bsgrubss\n", "\nbsgrubss - Illegal tibetan syllable - bad postsuffix\n"},
      {"ksa\n", "\nksa - Illegal tibetan syllable - bad prefix cluster\n"},
  };
  for (const framed_case& c : cases) {
    const result r = to_unicode(c.romanised, {output_format::utf8_lf});
    ASSERT_FALSE(r.diagnostics.empty()) << c.romanised;
    EXPECT_EQ(framed(r.diagnostics[0]), c.printed) << c.romanised;
    if (r.diagnostics[0].kind != diagnostic_kind::upper_case) {
      EXPECT_NE(r.text.find(c.printed), std::string::npos) << c.romanised;
    }
  }
  const result back = to_romanised("\u0F04\n");
  ASSERT_EQ(back.diagnostics.size(), 1u);
  EXPECT_EQ(framed(back.diagnostics[0]), "no romanised form for U+0F04");
}

TEST(FrontEndHelpers, CountLinesAndPlacesAsTheReportsDo) {
  // Past sixteen bytes too, where the count takes whole lanes at a time.
  const std::string text = "bkra shis\nbde legs/\n\n" + std::string(40, 'a') + "\nkadz";
  EXPECT_EQ(count_line_feeds(text), 4u);
  EXPECT_EQ(count_line_feeds(""), 0u);
  struct place_case {
    std::size_t offset;
    text_place place;
  };
  const place_case cases[] = {
      {0, {1, 1}},  {5, {1, 6}},  {9, {1, 10}}, // the line feed ends its own line
      {10, {2, 1}}, {20, {3, 1}}, {21, {4, 1}}, {61, {4, 41}}, {62, {5, 1}}, {65, {5, 4}},
  };
  for (const place_case& c : cases) {
    const text_place got = place_in_text(text, c.offset);
    EXPECT_EQ(got.line, c.place.line) << c.offset;
    EXPECT_EQ(got.column, c.place.column) << c.offset;
  }
}

// The UTF-8 of a conversion written in UTF-16LE and encoded afterwards equals the UTF-8
// the conversion writes itself, in both line-end forms.
TEST(FrontEndHelpers, EncodeTheConvertersUtf16AsItsUtf8) {
  const std::string romanised = "bkra shis bde legs/\nkadz\n\xF0\x9F\x98\x80 sangs rgyas\n";
  for (const output_format form : {output_format::utf8_lf, output_format::utf8_crlf}) {
    const std::string utf16 = to_unicode(romanised, {output_format::utf16le}).text;
    std::vector<char16_t> units((utf16.size() - 2) / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 + 2 * i]) |
                                       static_cast<unsigned char>(utf16[3 + 2 * i]) << 8);
    std::string encoded(3 * units.size() + 1, '\0');
    char* const end =
        utf16_as_utf8(units.data(), 0, units.size(), units.size(), form, encoded.data());
    encoded.resize(static_cast<std::size_t>(end - encoded.data()));
    EXPECT_EQ(encoded, to_unicode(romanised, {form}).text);
  }
}

} // namespace
} // namespace sylvert::testing
