// SPDX-License-Identifier: Apache-2.0
#pragma once
// The converter as the pipeline runs it, reading letter code as UTF-8, over a whole text:
// what the pipeline writes is what sylvert1 and this write one after the other. sylvert3
// reads each byte as a letter code, so for text that is not ASCII it is no reference.

#include "common/report.hpp"
#include "converter/converter_driver.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sylvert::testing {

struct utf8_conversion {
  std::string text;
  std::vector<std::string> messages; // the texts of the reports, in their order
};

inline utf8_conversion convert_as_utf8(std::string_view letter_code,
                                       converter::output_format format, bool inline_reports) {
  utf8_conversion out;
  converter::converter_settings settings;
  settings.format = format;
  settings.inline_reports = inline_reports;
  settings.utf8_text = true;
  const common::byte_sink output{[](void* user, const char* data, std::size_t size) {
                                   static_cast<utf8_conversion*>(user)->text.append(data, size);
                                 },
                                 &out};
  const common::report_sink reports{[](void* user, const common::located_report& report) {
                                      static_cast<utf8_conversion*>(user)->messages.emplace_back(
                                          report.text);
                                    },
                                    &out};
  const auto state = std::make_unique<converter::converter_state>(settings, output, reports);
  state->feed(letter_code.data(), letter_code.size());
  state->finish();
  return out;
}

} // namespace sylvert::testing
