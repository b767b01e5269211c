// SPDX-License-Identifier: Apache-2.0
// Documents in which only some stretches are romanised Tibetan, over arbitrary bytes: the
// first byte chooses the markup and its settings, the rest is the document. Beside running
// clean under the sanitizers:
// - with marked spans (a pair of marks, the same mark twice among them, marks kept or
//   dropped), the spans are those that the first close after each open ends; the output is
//   the text outside them byte for byte, in order, and each span as to_unicode converts it
//   alone ("{ka}" is the Tibetan of "ka"), cut at a byte 0x1A; an open left without a close
//   is one fault, not fatal, at that mark, and the rest is copied;
// - with XML, a malformed document is one fatal fault at a place inside it and nothing
//   else; a well-formed one has no fault, and its stretches cover it in order, each
//   converted one character data (no "<" or "&" in it, a tag's ">" or a reference's ";"
//   before it, "<" or "&" after it, whitespace apart), the output built from them as for
//   spans; skipping "*" copies the document whole;
// - every report lies inside a converted stretch, with the place (line, column, offset) of
//   its byte in the document, the columns of the first line not counting a byte-order mark.

#include "fuzz/fuzz_support.hpp"
#include "library/document_stretches.hpp"

#include <sylvert/sylvert.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace sylvert;

struct mark_pair {
  const char* open;
  const char* close;
};
// "«" and "»" are two bytes each; "|" alternates; "<bo>" is longer than one byte.
constexpr std::array<mark_pair, 4> mark_pairs{
    {{"{", "}"}, {"\xC2\xAB", "\xC2\xBB"}, {"|", "|"}, {"<bo>", "</bo>"}}};

// The elements to skip: none, all, those of a TEI edition, and one of no valid form.
const std::array<std::vector<std::string>, 4> skip_lists{
    {{}, {"*"}, {"teiHeader", "note", "foreign[@xml:lang!='bo-x-ewts']"}, {"p[bad"}}};

struct settings_byte {
  document_options marked;
  options settings;
};

settings_byte read_settings(std::uint8_t byte) {
  settings_byte chosen;
  document_options& marked = chosen.marked;
  if ((byte & 1) == 0) {
    marked.kind = markup::spans;
    const mark_pair& pair = mark_pairs[(byte >> 1) & 3];
    marked.open = pair.open;
    marked.close = pair.close;
    marked.keep_marks = (byte & 8) != 0;
  } else {
    marked.kind = markup::xml;
    marked.skip = skip_lists[(byte >> 1) & 3];
  }
  chosen.settings.ewts = (byte & 16) != 0;
  chosen.settings.reports = (byte & 32) != 0 ? report_mode::none : report_mode::inline_;
  marked.suggest = (byte & 64) != 0;
  return chosen;
}

// The place of the byte at offset, as the reports and faults give it: columns count
// characters, and a byte-order mark that begins the document is none of them.
text_place document_place(std::string_view document, std::size_t offset) {
  text_place at = place_in_text(document, offset);
  if (at.line == 1 && document.substr(0, 3) == "\xEF\xBB\xBF" && offset >= 3)
    at.column -= 1;
  return at;
}

// The spans as the marks define them, with the stretches copied between them.
library::document_reading reference_spans(std::string_view text, std::string_view open,
                                          std::string_view close, bool keep_marks) {
  library::document_reading reading;
  std::size_t from = 0;
  for (;;) {
    const std::size_t opened = text.find(open, from);
    const std::size_t closed =
        opened == std::string_view::npos ? opened : text.find(close, opened + open.size());
    if (closed == std::string_view::npos) {
      if (opened != std::string_view::npos)
        reading.faults.push_back({opened, "", false});
      break;
    }
    const std::size_t body = opened + open.size();
    reading.stretches.push_back({from, keep_marks ? body : opened, false});
    reading.stretches.push_back({body, closed, true});
    from = closed + close.size();
    if (keep_marks)
      reading.stretches.push_back({closed, from, false});
  }
  reading.stretches.push_back({from, text.size(), false});
  return reading;
}

std::string describe(const diagnostic_record& d) {
  return std::to_string(d.line) + ":" + std::to_string(d.column) + " offset " +
         std::to_string(d.offset) + " length " + std::to_string(d.length) + " " + d.message;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class checker {
public:
  checker(std::string_view document, const std::uint8_t* data, std::size_t size)
      : document_(document), data_(data), size_(size) {}

  [[noreturn]] void fail(std::string_view what) const { fuzz::fail(what, data_, size_); }

  void expect_place(std::uint64_t line, std::uint64_t column, std::uint64_t offset,
                    std::string_view what) const {
    if (offset > document_.size())
      fail(std::string(what) + " has an offset past the document's end");
    const text_place at = document_place(document_, static_cast<std::size_t>(offset));
    if (at.line != line || at.column != column)
      fail(std::string(what) +
           " has a line or column that is not its offset's: " + std::to_string(line) + ":" +
           std::to_string(column) + " for offset " + std::to_string(offset));
  }

  // The output and reports of stretches, each converted one through to_unicode alone.
  void expect_converted(const std::vector<library::document_stretch>& stretches,
                        const document_options& marked, const options& settings,
                        const document_result& actual) const {
    options each = settings;
    const std::size_t first_end = document_.find('\n');
    each.format =
        first_end != std::string_view::npos && first_end > 0 && document_[first_end - 1] == '\r'
            ? output_format::utf8_crlf
            : output_format::utf8_lf;
    each.continues = true;
    std::string expected;
    std::size_t report = 0;
    std::size_t previous_end = 0;
    for (const library::document_stretch& stretch : stretches) {
      if (stretch.begin > stretch.end || stretch.begin < previous_end ||
          stretch.end > document_.size())
        fail("the stretches overlap or leave the document");
      previous_end = stretch.end;
      const std::string_view bytes = document_.substr(stretch.begin, stretch.end - stretch.begin);
      if (!stretch.converted) {
        expected.append(bytes);
        continue;
      }
      for (std::size_t from = 0; from <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\x1A', from), bytes.size());
        if (end > from) {
          const result alone = to_unicode(bytes.substr(from, end - from), each);
          expected.append(alone.text);
          for (const diagnostic_record& d : alone.diagnostics) {
            if (report == actual.diagnostics.size())
              fail("a report of a stretch converted alone is missing");
            const diagnostic_record& got = actual.diagnostics[report++];
            // The report's place in the whole document: its line after the lines before the
            // piece, its column after the characters before the piece on the piece's first
            // line. Columns count characters, so they add up; the offset must then be a
            // byte of the piece at that place (expect_place below).
            const text_place piece = document_place(document_, stretch.begin + from);
            const std::uint64_t line = piece.line + d.line - 1;
            const std::uint64_t column = d.line == 1 ? piece.column + d.column - 1 : d.column;
            if (got.kind != d.kind || got.length != d.length || got.line != line ||
                got.column != column || got.offset < stretch.begin + from ||
                (!marked.suggest && got.message != d.message))
              fail("a report differs from that of its stretch converted alone: " + describe(got) +
                   " for " + describe(d) + " at " + std::to_string(line) + ":" +
                   std::to_string(column));
            if (got.offset + got.length > stretch.begin + end)
              fail("a report reaches past its stretch");
            expect_place(got.line, got.column, got.offset, "a report");
          }
        }
        if (end < bytes.size())
          expected.push_back('\x1A');
        from = end + 1;
      }
    }
    if (report != actual.diagnostics.size())
      fail("a report that no stretch converted alone makes");
    if (actual.text != expected)
      fail("the output is not the copied stretches and the converted ones, in order");
  }

  void check_spans(const document_options& marked, const options& settings) const {
    const document_result actual = convert_document(document_, marked, settings);
    const library::document_reading spans =
        reference_spans(document_, marked.open, marked.close, marked.keep_marks);
    if (actual.faults.size() != spans.faults.size())
      fail("a span left open is not one fault, or a fault without one");
    if (!spans.faults.empty()) {
      const document_fault& fault = actual.faults.front();
      if (fault.fatal || fault.offset != spans.faults.front().offset)
        fail("the fault of a span left open is fatal or not at its mark");
      expect_place(fault.line, fault.column, fault.offset, "the fault of a span left open");
    }
    expect_converted(spans.stretches, marked, settings, actual);
  }

  // Character data in the document's bytes: none of "<" or "&" inside; before it, past
  // whitespace, a tag's end or a reference's; after it, a tag or a reference.
  void expect_character_data(const library::document_stretch& stretch) const {
    const std::string_view bytes = document_.substr(stretch.begin, stretch.end - stretch.begin);
    if (bytes.find_first_of("<&") != std::string_view::npos)
      fail("a converted stretch of XML holds markup");
    std::size_t before = stretch.begin;
    while (before > 0 && is_space(document_[before - 1]))
      --before;
    if (before == 0 || (document_[before - 1] != '>' && document_[before - 1] != ';'))
      fail("a converted stretch of XML does not follow a tag or a reference");
    std::size_t after = stretch.end;
    while (after < document_.size() && is_space(document_[after]))
      ++after;
    if (after == document_.size() || (document_[after] != '<' && document_[after] != '&'))
      fail("a converted stretch of XML is not followed by a tag or a reference");
  }

  void check_xml(const document_options& marked, const options& settings) const {
    const document_result actual = convert_document(document_, marked, settings);
    for (const document_fault& fault : actual.faults)
      expect_place(fault.line, fault.column, fault.offset, "a fault of the XML");
    const library::document_reading reading = library::read_xml(document_, marked.skip);
    if (!reading.faults.empty() || !actual.faults.empty()) {
      if (actual.faults.size() != 1 || !actual.faults.front().fatal || !actual.text.empty() ||
          !actual.diagnostics.empty())
        fail("malformed XML is not one fatal fault alone");
      if (!reading.stretches.empty())
        fail("malformed XML has stretches");
      return;
    }
    for (const library::document_stretch& stretch : reading.stretches)
      if (stretch.converted)
        expect_character_data(stretch);
    expect_converted(reading.stretches, marked, settings, actual);
    std::size_t covered = 0;
    for (const library::document_stretch& stretch : reading.stretches)
      if (stretch.begin != covered || (covered = stretch.end) <= stretch.begin)
        fail("the stretches of XML leave a gap or an empty stretch");
    if (covered != document_.size())
      fail("the stretches of XML do not reach the document's end");
    if (marked.skip.size() == 1 && marked.skip.front() == "*" &&
        (actual.text != document_ || !actual.diagnostics.empty()))
      fail("XML with every element skipped is not copied whole");
  }

private:
  std::string_view document_;
  const std::uint8_t* data_;
  std::size_t size_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::string_view document(reinterpret_cast<const char*>(data) + 1, size - 1);
  const settings_byte chosen = read_settings(data[0]);
  const checker check(document, data, size);
  if (chosen.marked.kind == markup::spans)
    check.check_spans(chosen.marked, chosen.settings);
  else
    check.check_xml(chosen.marked, chosen.settings);
  return 0;
}
