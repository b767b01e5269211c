// SPDX-License-Identifier: Apache-2.0
// Marked spans: "see {bsgrubs} and {sgrub}" with the marks { and } converts "bsgrubs" and
// "sgrub" and copies the rest.
#include "library/document_stretches.hpp"

namespace sylvert::library {

document_reading read_spans(std::string_view text, std::string_view open, std::string_view close,
                            bool keep_marks) {
  document_reading reading;
  auto& stretches = reading.stretches;
  const auto add = [&](std::size_t begin, std::size_t end, bool converted) {
    if (begin < end)
      stretches.push_back({begin, end, converted});
  };
  std::size_t copied_from = 0; // the start of the text not yet taken
  for (;;) {
    const std::size_t opened = text.find(open, copied_from);
    if (opened == std::string_view::npos)
      break;
    const std::size_t body = opened + open.size();
    const std::size_t closed = text.find(close, body);
    if (closed == std::string_view::npos) {
      reading.faults.push_back(
          {opened, "span not closed: the rest of the text is copied as it stands", false});
      break;
    }
    add(copied_from, keep_marks ? body : opened, false);
    add(body, closed, true);
    copied_from = closed + close.size();
    if (keep_marks)
      add(closed, copied_from, false);
  }
  add(copied_from, text.size(), false);
  return reading;
}

} // namespace sylvert::library
