// SPDX-License-Identifier: Apache-2.0
// The library's conversion of a document's stretches: each a text of its own, the rest
// copied, the reports placed in the whole document.
#include <sylvert/sylvert.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sylvert::testing {
namespace {

document_options spans(const char* open, const char* close) {
  document_options marked;
  marked.open = open;
  marked.close = close;
  return marked;
}

options utf8() {
  options settings;
  settings.format = output_format::utf8_lf;
  return settings;
}

// A second path: the document converted stretch by stretch with to_unicode, as texts of
// their own, the rest copied.
TEST(Document, ConvertsEachSpanAsATextOfItsOwn) {
  const std::string document = "The past {bsgrubs} and {sgrub thabs}, {dpal\n'byor} end.\n";
  const std::string expected = "The past " + to_unicode("bsgrubs", utf8()).text + " and " +
                               to_unicode("sgrub thabs", utf8()).text + ", " +
                               to_unicode("dpal\n'byor", utf8()).text + " end.\n";
  const document_result result = convert_document(document, spans("{", "}"), utf8());
  EXPECT_EQ(result.text, expected);
  EXPECT_TRUE(result.diagnostics.empty());
  EXPECT_TRUE(result.faults.empty());
  // No tsheg at a span's end, which is no line end: "{ka}\n" is not "ka\n".
  EXPECT_EQ(convert_document("{ka}\n", spans("{", "}"), utf8()).text, "\u0F40\n");
  EXPECT_EQ(to_unicode("ka\n", utf8()).text, "\u0F40\u0F0B\n");
}

TEST(Document, PlacesReportsInTheWholeDocument) {
  // kax on line 1 after 6 bytes; on line 3 after a span that began on line 2.
  const std::string document = "a {ga kax}\nb {ka\nkax ga} and {Ka}";
  document_result result = convert_document(document, spans("{", "}"), utf8());
  ASSERT_EQ(result.diagnostics.size(), 3u);
  const struct {
    std::uint64_t line, column;
    diagnostic_kind kind;
  } expected[] = {{1, 7, diagnostic_kind::bad_suffix},
                  {3, 1, diagnostic_kind::bad_suffix},
                  {3, 14, diagnostic_kind::upper_case}};
  for (std::size_t i = 0; i < 3; ++i) {
    const diagnostic_record& d = result.diagnostics[i];
    EXPECT_EQ(d.line, expected[i].line) << i;
    EXPECT_EQ(d.column, expected[i].column) << i;
    EXPECT_EQ(d.kind, expected[i].kind) << i;
    EXPECT_EQ(document.substr(d.offset, 1), i == 2 ? "K" : "k") << i;
  }
  // A byte-order mark is no column, and counts in the offsets.
  result = convert_document("\xEF\xBB\xBFx {kax}", spans("{", "}"), utf8());
  ASSERT_EQ(result.diagnostics.size(), 1u);
  EXPECT_EQ(result.diagnostics[0].column, 4u);
  EXPECT_EQ(result.diagnostics[0].offset, 6u);
  EXPECT_EQ(result.text.substr(0, 5), "\xEF\xBB\xBFx ");
}

// A report's offset is its own byte, where its column stands for more than one: stray
// continuation bytes take no column, and the converter drops the CR of a CR LF.
TEST(Document, GivesEachReportItsOwnByte) {
  const struct {
    const char* document;
    std::vector<std::string> begins; // the bytes at each report's offset
  } cases[] = {
      {"x {bsg\x93\x93rubss}", {"bsg", "\x93\x93", "rubss"}},
      {"x\r\n{ga\r\nngas c}\r\n", {"c}"}},
      {"\x93x {kax}", {"kax"}}, // a line that begins with a byte of no column
  };
  for (const auto& c : cases) {
    const std::string document = c.document;
    const document_result result = convert_document(document, spans("{", "}"), utf8());
    ASSERT_EQ(result.diagnostics.size(), c.begins.size()) << document;
    for (std::size_t i = 0; i < c.begins.size(); ++i) {
      const diagnostic_record& d = result.diagnostics[i];
      EXPECT_EQ(document.substr(d.offset, c.begins[i].size()), c.begins[i]) << document << i;
      const text_place at = place_in_text(document, d.offset);
      EXPECT_EQ(at.line, d.line) << document << i;
      EXPECT_EQ(at.column, d.column) << document << i;
    }
  }
}

TEST(Document, KeepsTheLineEndsOfTheDocument) {
  EXPECT_EQ(convert_document("x\r\n{ka\r\nga}\r\n", spans("{", "}"), utf8()).text,
            "x\r\n\u0F40\u0F0B\r\n\u0F42\r\n");
  EXPECT_EQ(convert_document("x\n{ka\nga}\n", spans("{", "}"), utf8()).text,
            "x\n\u0F40\u0F0B\n\u0F42\n");
}

// A byte 0x1A, which ends a text, is copied and parts the span: nothing after it is lost.
TEST(Document, CopiesAByte0x1AInASpan) {
  const document_result result = convert_document("a {ka\x1Akax} b {nga}", spans("{", "}"), utf8());
  EXPECT_EQ(result.text, "a \u0F40\x1A\nkadz - Illegal tibetan syllable - bad suffix\n b \u0F44");
  ASSERT_EQ(result.diagnostics.size(), 1u);
  EXPECT_EQ(result.diagnostics[0].column, 7u);
}

TEST(Document, CopiesTheRestOfASpanLeftOpen) {
  const document_result result = convert_document("{ka} a\nb {ga nga", spans("{", "}"), utf8());
  EXPECT_EQ(result.text, "\u0F40 a\nb {ga nga");
  ASSERT_EQ(result.faults.size(), 1u);
  EXPECT_FALSE(result.faults[0].fatal);
  EXPECT_EQ(result.faults[0].line, 2u);
  EXPECT_EQ(result.faults[0].column, 3u);
  EXPECT_EQ(result.faults[0].offset, 9u);
}

TEST(Document, SuggestsSpellingsInTheSpansText) {
  document_options marked = spans("{", "}");
  marked.suggest = true;
  const document_result result = convert_document("past {bsgrubss}", marked, utf8());
  ASSERT_EQ(result.diagnostics.size(), 1u);
  EXPECT_EQ(result.diagnostics[0].message, "bsgrubss - Illegal tibetan syllable - bad "
                                           "postsuffix; did you mean: bsgrubs, bsgrubsa, "
                                           "bsgrubsu?");
}

TEST(Document, RefusesAnEmptyMark) {
  for (const document_options& marked : {spans("", "}"), spans("{", "")}) {
    const document_result result = convert_document("x {ka}", marked, utf8());
    EXPECT_EQ(result.text, "");
    ASSERT_EQ(result.faults.size(), 1u);
    EXPECT_TRUE(result.faults[0].fatal);
    EXPECT_EQ(result.faults[0].message, "a span's marks may not be empty");
  }
}

} // namespace
} // namespace sylvert::testing

namespace sylvert::testing {
namespace {

document_options xml(std::vector<std::string> skip = {}) {
  document_options marked;
  marked.kind = markup::xml;
  marked.skip = std::move(skip);
  return marked;
}

TEST(XmlDocument, ConvertsTheTextAndPlacesReportsInTheFile) {
  const std::string document = "<TEI>\n  <teiHeader>kax</teiHeader>\n  <p n=\"kax\">ka"
                               "<lb/>ga kax</p>\n</TEI>\n";
  const document_result result = convert_document(document, xml({"teiHeader"}), utf8());
  EXPECT_EQ(result.text, "<TEI>\n  <teiHeader>kax</teiHeader>\n  <p n=\"kax\">\u0F40<lb/>"
                         "\u0F42\u0F0B\nkadz - Illegal tibetan syllable - bad suffix\n</p>\n"
                         "</TEI>\n");
  ASSERT_EQ(result.diagnostics.size(), 1u);
  EXPECT_EQ(result.diagnostics[0].line, 3u);
  EXPECT_EQ(result.diagnostics[0].column, 24u);
  EXPECT_EQ(document.substr(result.diagnostics[0].offset, 3), "kax");
  EXPECT_TRUE(result.faults.empty());
}

TEST(XmlDocument, ConvertsNothingOfMalformedXml) {
  const document_result result = convert_document("<a>\n<b>ka</a>\n", xml(), utf8());
  EXPECT_EQ(result.text, "");
  EXPECT_TRUE(result.diagnostics.empty());
  ASSERT_EQ(result.faults.size(), 1u);
  EXPECT_TRUE(result.faults[0].fatal);
  EXPECT_EQ(result.faults[0].line, 2u);
  EXPECT_EQ(result.faults[0].column, 8u);
  EXPECT_EQ(result.faults[0].message, "malformed XML: mismatched tag");
}

} // namespace
} // namespace sylvert::testing
