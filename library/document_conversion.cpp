// SPDX-License-Identifier: Apache-2.0
// A document's stretches, as the readers find them, copied or converted one after the
// other, each converted one a text of its own through one pipeline, and its reports
// placed in the whole document.
#include "common/line_cursor.hpp"
#include "library/document_stretches.hpp"
#include "sylvert/sylvert.hpp"

#include <algorithm>
#include <vector>

namespace sylvert {

namespace {

// Where the lines of a document begin, to place a byte of it.
class document_lines {
public:
  explicit document_lines(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1))
      starts_.push_back(at + 1);
    mark_ = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  }

  // Line and column, 1-based, of the byte at offset, the column in characters as the
  // reports count it; a byte-order mark that begins the text is no column.
  text_place place(std::size_t offset) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const std::size_t line = static_cast<std::size_t>(after - starts_.begin());
    const std::size_t from = std::min(first_of(line), offset);
    return {line, common::count_characters(text_.data() + from, text_.data() + offset) + 1};
  }

  // The offset of the first byte of a line that counts in its columns.
  std::size_t first_of(std::size_t line) const {
    return starts_[line - 1] + (line == 1 ? mark_ : 0);
  }

  bool crlf() const {
    return starts_.size() > 1 && starts_[1] >= 2 && text_[starts_[1] - 2] == '\r';
  }

private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
  std::size_t mark_;
};

// The converter counts a report's offset in its text without the CR of each CR LF, which
// it drops; the offsets of those CRs in that count, to give a report its byte back.
std::vector<std::size_t> dropped_crs(std::string_view text) {
  std::vector<std::size_t> dropped;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", at + 2))
    dropped.push_back(at - dropped.size());
  return dropped;
}

// The byte of text at offset counted without the dropped CRs ("ga\r\nngas c": c at 8 is
// byte 9).
std::size_t byte_of(const std::vector<std::size_t>& dropped, std::uint64_t offset) {
  return static_cast<std::size_t>(offset) +
         static_cast<std::size_t>(std::upper_bound(dropped.begin(), dropped.end(), offset) -
                                  dropped.begin());
}

library::document_reading read_document(std::string_view document, const document_options& marked) {
  if (marked.kind == markup::xml)
    return library::read_xml(document, marked.skip);
  // A fault, not an exception, which the WebAssembly build has not.
  if (marked.open.empty() || marked.close.empty())
    return {{}, {{0, "a span's marks may not be empty", true}}};
  return library::read_spans(document, marked.open, marked.close, marked.keep_marks);
}

} // namespace

document_result convert_document(std::string_view document, const document_options& marked,
                                 const options& settings) {
  const library::document_reading reading = read_document(document, marked);
  const document_lines lines(document);
  document_result result;
  for (const library::document_fault& fault : reading.faults) {
    const text_place at = lines.place(fault.offset);
    result.faults.push_back({fault.fatal, at.line, at.column, fault.offset, fault.message});
  }
  options each = settings;
  each.format = lines.crlf() ? output_format::utf8_crlf : output_format::utf8_lf;
  each.continues = true; // a byte-order mark, at the document's start, is copied
  each.threads = 1;
  std::string_view stretch; // the one being converted
  text_place start{1, 1};   // where it begins
  std::size_t stretch_begin = 0;
  std::vector<std::size_t> crs; // its dropped CRs
  pipeline convert(
      [&](std::string_view bytes) { result.text.append(bytes); },
      [&](const diagnostic& d) {
        diagnostic_record mapped{
            d.kind,   start.line + d.line - 1, d.line == 1 ? start.column + d.column - 1 : d.column,
            d.length, std::string(d.message),  0};
        // From the report's own offset: its column may stand for more than one byte,
        // as a run of stray continuation bytes takes no column.
        mapped.offset = stretch_begin + byte_of(crs, d.offset);
        if (marked.suggest)
          mapped.message = with_suggestions(d, stretch, false);
        result.diagnostics.push_back(std::move(mapped));
      },
      each);
  for (const library::document_stretch& piece : reading.stretches) {
    const std::string_view bytes = document.substr(piece.begin, piece.end - piece.begin);
    if (!piece.converted) {
      result.text.append(bytes);
      continue;
    }
    // A byte 0x1A ends a text, as the end of a file once did: in a document, it only
    // parts two stretches and is copied, so that nothing after it is lost.
    for (std::size_t from = 0; from <= bytes.size();) {
      const std::size_t end = std::min(bytes.find('\x1A', from), bytes.size());
      if (end > from) {
        stretch = bytes.substr(from, end - from);
        start = lines.place(piece.begin + from);
        stretch_begin = piece.begin + from;
        crs = dropped_crs(stretch);
        convert.feed(stretch);
        convert.finish();
      }
      if (end < bytes.size())
        result.text.push_back('\x1A');
      from = end + 1;
    }
  }
  return result;
}

} // namespace sylvert
