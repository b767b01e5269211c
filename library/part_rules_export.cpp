// SPDX-License-Identifier: Apache-2.0
// The rules of the conversion in parts, exported from the WebAssembly module for the page's
// workers, which are its threads in the browser: where a part may end, what it is fed
// first, what of its output one conversion writes once, and what of its bytes its lines and
// its reports' offsets count. They are the library's own (library/part_cutting.hpp), which
// sylvert::convert_in_parts follows on threads, so that a file the page cuts into parts
// gives the bytes and reports of one conversion.
#include "library/part_cutting.hpp"
#include "sylvert/sylvert.h"

#include <new>

namespace {

using sylvert::library::text_form;

sylvert::parallel_kind kind_of(int conversion) noexcept {
  switch (conversion) {
  case SYLVERT_CONVERTER:
    return sylvert::parallel_kind::converter;
  case SYLVERT_REVERSE:
    return sylvert::parallel_kind::reverse;
  default:
    return sylvert::parallel_kind::pipeline;
  }
}

// The output format as far as the rules tell formats apart: UTF-16LE or UTF-8.
sylvert::output_format format_of(int format) noexcept {
  return format == SYLVERT_UTF16LE ? sylvert::output_format::utf16le
                                   : sylvert::output_format::utf8_lf;
}

} // namespace

// A part of a text that begins at a line start, and what its bytes count so far.
struct sylvert_part {
  sylvert::parallel_kind kind;
  sylvert::output_format format;
  text_form form;
  bool starts;             // the part begins the text, whose start is skipped
  bool first_piece = true; // nothing of it counted yet
  std::uint64_t lines = 0; // its line feeds
  std::uint64_t read = 0;  // its bytes that the conversion reads as text
  std::uint64_t crs = 0;   // the run of CRs at the end of what is counted
};

extern "C" {

// A part of a text converted by the sylvert_conversion given to the sylvert_format given,
// its text beginning with head (its first two bytes are enough to know its form); starts:
// the part begins the text. NULL without memory.
sylvert_part* sylvert_part_create(int conversion, int format, const char* head,
                                  std::size_t head_size, int starts) {
  const sylvert::parallel_kind kind = kind_of(conversion);
  const text_form form =
      sylvert::library::form_of({head, head_size}, kind == sylvert::parallel_kind::reverse);
  return new (std::nothrow) sylvert_part{kind, format_of(format), form, starts != 0};
}

void sylvert_part_free(sylvert_part* part) { delete part; }

// Where a part meant to end (or the next to begin) in window may: the bytes of window
// through its first line feed, 0 for none; window begins at offset in the text.
std::size_t sylvert_part_cut(const sylvert_part* part, const char* window, std::size_t size,
                             std::uint64_t offset) {
  return sylvert::library::through_first_line_feed({window, size}, part->form,
                                                   static_cast<unsigned>(offset % 2));
}

// Non-zero where the part is converted as one that goes on from an earlier one (a
// byte-order mark at its start is text): a later part of UTF-8. A later part of UTF-16 is
// fed its text's byte-order mark first, which says its order.
int sylvert_part_continues(const sylvert_part* part) {
  return !part->starts && part->form == text_form::utf8 ? 1 : 0;
}

// What the part's conversion is fed before its bytes, and its reports' offsets count.
const char* sylvert_part_fed_first(const sylvert_part* part) {
  return part->starts ? "" : sylvert::library::utf16_mark(part->form).data();
}
std::size_t sylvert_part_fed_first_size(const sylvert_part* part) {
  return part->starts ? 0 : sylvert::library::utf16_mark(part->form).size();
}

// The bytes at the start of the part's output that one conversion writes once.
std::size_t sylvert_part_written_once(const sylvert_part* part) {
  return part->starts ? 0 : sylvert::library::written_once(part->kind, part->format);
}

// Counts the next bytes of the part and gives how many of them are text: fewer where the
// text ends among them (a 0x1A going forward), and nothing after them is.
std::size_t sylvert_part_count(sylvert_part* part, const char* bytes, std::size_t size) {
  const std::string_view text{bytes, sylvert::library::before_text_end(part->kind, {bytes, size})};
  part->lines += sylvert::library::line_feeds_in(text, part->form);
  part->read += text.size() - sylvert::library::unread_bytes(part->kind, text, part->crs,
                                                             part->starts && part->first_piece);
  part->crs = sylvert::library::trailing_returns(text, part->crs);
  part->first_piece = part->first_piece && text.empty();
  return text.size();
}

// The line feeds of the part counted: the lines that the next part's reports come after.
std::uint64_t sylvert_part_lines(const sylvert_part* part) { return part->lines; }
// Its bytes read as text: the offset that the next part's reports come after.
std::uint64_t sylvert_part_text_bytes(const sylvert_part* part) { return part->read; }
// A report's offset in the part's conversion as an offset in the part.
std::uint64_t sylvert_part_report_offset(const sylvert_part* part, std::uint64_t offset) {
  return offset - sylvert_part_fed_first_size(part);
}

// A report's message without the line feeds and spaces that frame it in the converted
// text, as a front end shows it: its first byte, and its size in shown_size.
const char* sylvert_message_without_frame(const char* message, std::size_t size,
                                          std::size_t* shown_size) {
  const std::string_view shown = sylvert::without_frame({message, size});
  *shown_size = shown.size();
  return shown.data();
}
}
