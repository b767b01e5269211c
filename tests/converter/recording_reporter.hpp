// SPDX-License-Identifier: Apache-2.0
#pragma once
// A reporter for tests of the converter's parts: each report is written into the piece
// where it stands, as sylvert3 writes it, and its text is kept in the order of the reports,
// as sylvert3 prints them on its error stream.

#include "converter/code_buffer.hpp"
#include "converter/diagnostics.hpp"

#include <string>
#include <string_view>

namespace sylvert::testing {

class recording_reporter final : public converter::reporter {
public:
  std::string printed; // the texts of the reports, one after another

private:
  void deliver(const converter::report& r, converter::code_buffer& piece) override {
    // Bytes that are no UTF-8 stand as the U+FFFD the scanner wrote, not as their report.
    if (r.kind != converter::report_kind::invalid_encoding)
      converter::append_report_text(r.text, piece);
    printed.append(r.text);
  }
  // The codes after the 127th of a too-long syllable are dropped, as sylvert3 drops them.
  void write_dropped(std::string_view, converter::code_buffer&) override {}
};

} // namespace sylvert::testing
