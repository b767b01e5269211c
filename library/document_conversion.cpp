// SPDX-License-Identifier: Apache-2.0
// A document's stretches, as the readers find them, copied or converted one after the
// other, each converted one a text of its own through one pipeline, and its reports
// placed in the whole document.
#include "common/line_cursor.hpp"
#include "converter/utf8_characters.hpp"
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

  // The offset of a report at line, column (as place gives them): its column's first
  // byte that is counted, past the characters before it. A run of bad bytes may begin with
  // stray continuation bytes, which take no column: an invalid-UTF-8 report begins right
  // after the whole character before it ("bsg\x93\x93rubss": the run at column 4 is byte 3,
  // rubss at the same column byte 5).
  std::uint64_t offset(std::uint64_t line, std::uint64_t column, bool bad_bytes) const {
    const std::size_t first = first_of(static_cast<std::size_t>(line));
    std::size_t at = first;
    const auto skip = [&] {
      do
        ++at;
      while (at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80);
    };
    if (bad_bytes && column == 1)
      return at;
    // Stray continuation bytes that begin the line take no column either.
    while (at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80)
      ++at;
    if (!bad_bytes) {
      for (std::uint64_t passed = 1; passed < column && at < text_.size(); ++passed)
        skip();
      return at;
    }
    for (std::uint64_t passed = 2; passed < column && at < text_.size(); ++passed)
      skip();
    if (at >= text_.size())
      return at;
    const converter::utf8_character before =
        converter::read_utf8(text_.data() + at, text_.size() - at);
    return at + (static_cast<unsigned char>(text_[at]) < 0x80 || !before.valid ? 1 : before.length);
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
  pipeline convert(
      [&](std::string_view bytes) { result.text.append(bytes); },
      [&](const diagnostic& d) {
        diagnostic_record mapped{
            d.kind,   start.line + d.line - 1, d.line == 1 ? start.column + d.column - 1 : d.column,
            d.length, std::string(d.message),  0};
        mapped.offset =
            lines.offset(mapped.line, mapped.column, d.kind == diagnostic_kind::invalid_encoding);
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
