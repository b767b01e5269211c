// SPDX-License-Identifier: Apache-2.0
#pragma once
// A document in which only some stretches are romanised Tibetan, read as the stretches
// that are copied byte for byte and those that are converted, each with its place. In
// "the word {bsgrubs} means" read with the marks { and }, "the word " and " means" are
// copied, "bsgrubs" converted, and the marks dropped (or copied, where they are kept).
// The readers only find the stretches: library/document_conversion converts them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sylvert::library {

// Bytes [begin, end) of the document. Together the stretches hold the document in order,
// but for the marks of spans that are dropped.
struct document_stretch {
  std::size_t begin;
  std::size_t end;
  bool converted;
};

// A fault of the document's own markup, at the byte offset where it stands. A fatal one
// (malformed XML) leaves no stretches: nothing is converted. Another (a span left open)
// comes with stretches that hold the rest of the text, copied.
struct document_fault {
  std::size_t offset;
  std::string message;
  bool fatal;
};

struct document_reading {
  std::vector<document_stretch> stretches;
  std::vector<document_fault> faults;
};

// Spans between the marks open and close (neither empty): the first close after an open
// ends its span, so spans do not nest (an open inside one is text of the span), and where
// open and close are the same mark, they alternate. A span may hold line ends. An open
// with no close after it is a fault: the rest, that mark included, is copied.
document_reading read_spans(std::string_view text, std::string_view open, std::string_view close,
                            bool keep_marks);

// The character data of an XML document, read by expat: tags, attributes, comments,
// processing instructions, CDATA sections, the document type and references (&amp;,
// &#x0F40;) are copied, and so is the text inside an element that one of skipped names:
// by its name as written, its local part after a prefix, or "*", with at most one
// condition on an attribute (foreign[@xml:lang!='bo-x-ewts']); a skipped that is none of
// these is a fatal fault. A reference ends a stretch: "ka&amp;ga"
// is the stretches "ka" and "ga". Whitespace that holds a line end at either end of a
// stretch is the markup's layout, and copied: "<p>\n  bkra shis\n</p>" converts
// "bkra shis" alone.
document_reading read_xml(std::string_view text, const std::vector<std::string>& skipped);

} // namespace sylvert::library
