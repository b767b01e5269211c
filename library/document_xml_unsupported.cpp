// SPDX-License-Identifier: Apache-2.0
// XML where the library is built without expat (the WebAssembly module): a fault, and
// nothing converted.
#include "library/document_stretches.hpp"

namespace sylvert::library {

document_reading read_xml(std::string_view, const std::vector<std::string>&) {
  return {{}, {{0, "XML documents are not read by this build of the library", true}}};
}

} // namespace sylvert::library
