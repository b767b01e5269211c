// SPDX-License-Identifier: Apache-2.0
// The C interface to documents: the same bytes, reports and faults as the C++ one.
#include <sylvert/sylvert.h>
#include <sylvert/sylvert.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sylvert::testing {
namespace {

// Runs the same documents through the C interface and the C++ one and compares what comes out,
// then checks which arguments the C call refuses. The C side delivers through callbacks that
// gather everything in one struct passed as the user pointer, while the C++ side returns a result
// that is copied into the same struct. Both sides flatten places and messages into strings of one
// layout, so comparing strings covers line, column, offset and wording together.
struct collected {
  std::string text;
  std::vector<std::string> reports; // "LINE:COLUMN:OFFSET: message"
  std::vector<std::string> faults;  // the same, "fatal " first for a fatal one
};

// Appends, so a text delivered in several pieces is joined in the order of the calls.
void write_to(void* user, const char* data, size_t size) {
  static_cast<collected*>(user)->text.append(data, size);
}

// The message is built from its pointer and size, so it needs no terminating NUL.
void report_to(void* user, const sylvert_diagnostic* d) {
  static_cast<collected*>(user)->reports.push_back(
      std::to_string(d->line) + ":" + std::to_string(d->column) + ":" + std::to_string(d->offset) +
      ": " + std::string(d->message, d->message_size));
}

void fault_to(void* user, const sylvert_document_fault* f) {
  static_cast<collected*>(user)->faults.push_back(
      std::string(f->fatal ? "fatal " : "") + std::to_string(f->line) + ":" +
      std::to_string(f->column) + ":" + std::to_string(f->offset) + ": " +
      std::string(f->message, f->message_size));
}

collected through_c(const std::string& document, const sylvert_document_options& markup) {
  sylvert_options options = sylvert_default_options();
  options.format = SYLVERT_UTF8_LF;
  collected got;
  // The status is SYLVERT_OK even for malformed XML: a fault in the document reaches fault_to and
  // does not change the return value.
  EXPECT_EQ(sylvert_convert_document(document.data(), document.size(), &markup, &options, write_to,
                                     report_to, fault_to, &got),
            SYLVERT_OK);
  return got;
}

collected through_cpp(const std::string& document, const document_options& marked) {
  options settings;
  settings.format = output_format::utf8_lf;
  const document_result result = convert_document(document, marked, settings);
  collected got{result.text, {}, {}};
  // These strings must match those of report_to and fault_to character for character, or equal
  // results would compare as different.
  for (const diagnostic_record& d : result.diagnostics)
    got.reports.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + ":" +
                          std::to_string(d.offset) + ": " + d.message);
  for (const document_fault& f : result.faults)
    got.faults.push_back(std::string(f.fatal ? "fatal " : "") + std::to_string(f.line) + ":" +
                         std::to_string(f.column) + ":" + std::to_string(f.offset) + ": " +
                         f.message);
  return got;
}

void expect_same(const collected& c, const collected& cpp) {
  EXPECT_EQ(c.text, cpp.text);
  EXPECT_EQ(c.reports, cpp.reports);
  EXPECT_EQ(c.faults, cpp.faults);
}

TEST(DocumentCApi, GivesWhatTheCppInterfaceGives) {
  const std::string article = "past {bsgrubss} and\n{kax ga} and {ka";
  sylvert_document_options spans{SYLVERT_SPANS, "[[", 2, "]]", 2, 1, nullptr, 0, 1};
  const document_options marked{markup::spans, "[[", "]]", true, {}, true};
  expect_same(through_c("a [[kax]] b [[ga", spans), through_cpp("a [[kax]] b [[ga", marked));
  // Paired with default document_options below, so this also holds the C++ defaults to single
  // braces with both flags off.
  spans = {SYLVERT_SPANS, "{", 1, "}", 1, 0, nullptr, 0, 0};
  const collected got = through_c(article, spans);
  expect_same(got, through_cpp(article, {}));
  EXPECT_EQ(got.faults, std::vector<std::string>{
                            "2:14:33: span not closed: the rest of the text is copied as it "
                            "stands"});

  const char* const skipped[] = {"teiHeader"};
  const sylvert_document_options xml{SYLVERT_XML, nullptr, 0, nullptr, 0, 0, skipped, 1, 0};
  document_options xml_marked;
  xml_marked.kind = markup::xml;
  xml_marked.skip = {"teiHeader"};
  // The second document closes p with b, which compares the fatal fault as well.
  for (const std::string document :
       {"<TEI><teiHeader>ka</teiHeader><p>kax</p></TEI>", "<TEI>\n<p>ka</b>\n</TEI>"})
    expect_same(through_c(document, xml), through_cpp(document, xml_marked));
}

TEST(DocumentCApi, RefusesWhatNoDocumentHas) {
  collected got;
  const sylvert_document_options spans{SYLVERT_SPANS, "{", 1, "}", 1, 0, nullptr, 0, 0};
  // Each copy differs from the valid options in one field, so the refusal can be laid to that
  // field.
  sylvert_document_options unknown = spans;
  unknown.markup = 2;
  sylvert_document_options no_skip = spans;
  // A count of one with a null skip list.
  no_skip.skip_count = 1;
  EXPECT_EQ(sylvert_convert_document("x", 1, nullptr, nullptr, write_to, nullptr, nullptr, &got),
            SYLVERT_INVALID_ARGUMENT);
  EXPECT_EQ(sylvert_convert_document("x", 1, &spans, nullptr, nullptr, nullptr, nullptr, &got),
            SYLVERT_INVALID_ARGUMENT);
  EXPECT_EQ(sylvert_convert_document(nullptr, 1, &spans, nullptr, write_to, nullptr, nullptr, &got),
            SYLVERT_INVALID_ARGUMENT);
  EXPECT_EQ(sylvert_convert_document("x", 1, &unknown, nullptr, write_to, nullptr, nullptr, &got),
            SYLVERT_INVALID_ARGUMENT);
  EXPECT_EQ(sylvert_convert_document("x", 1, &no_skip, nullptr, write_to, nullptr, nullptr, &got),
            SYLVERT_INVALID_ARGUMENT);
  // Still empty after all the calls: a refused call writes no text.
  EXPECT_EQ(got.text, "");
}

} // namespace
} // namespace sylvert::testing
