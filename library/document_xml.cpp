// SPDX-License-Identifier: Apache-2.0
// The character data of an XML document, found by expat: the byte places of its events
// (XML_GetCurrentByteIndex, XML_GetCurrentByteCount) say where each piece of text stands,
// so the stretches are the document's own bytes, never text that expat made again. In
// <l n="1">bkra shis&amp;<lb/>bde legs</l> the stretches converted are "bkra shis" and
// "bde legs"; the tags, the attribute and &amp; are copied.
#include "library/document_stretches.hpp"

#include <expat.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace sylvert::library {

namespace {

// An element to skip: a name as written ("tei:teiHeader"), its local part ("teiHeader") or
// "*", with at most one condition on an attribute as XPath writes it:
// foreign[@xml:lang!='bo-x-ewts'] is a foreign element whose xml:lang is there and is not
// bo-x-ewts (one without the attribute is not skipped, as in XPath).
struct element_selector {
  std::string name;
  std::string attribute; // empty: no condition
  std::string value;
  bool differs = false; // != rather than =

  bool matches(std::string_view element, const XML_Char** attributes) const {
    const std::size_t colon = element.rfind(':');
    const std::string_view local =
        colon == std::string_view::npos ? element : element.substr(colon + 1);
    if (name != "*" && name != element && name != local)
      return false;
    if (attribute.empty())
      return true;
    for (const XML_Char** at = attributes; *at != nullptr; at += 2)
      if (attribute == at[0])
        return (value == at[1]) != differs;
    return false;
  }
};

// Reads "NAME", "NAME[@ATTRIBUTE='VALUE']" or with "!=" (either quote); false for another
// form.
bool read_selector(std::string_view text, element_selector& selector) {
  const std::size_t open = text.find('[');
  selector.name = std::string(text.substr(0, open));
  if (selector.name.empty())
    return false;
  if (open == std::string_view::npos)
    return true;
  std::string_view condition = text.substr(open + 1);
  if (condition.size() < 6 || condition.front() != '@' || condition.back() != ']')
    return false;
  condition = condition.substr(1, condition.size() - 2); // xml:lang!='bo-x-ewts'
  const std::size_t equals = condition.find('=');
  if (equals == std::string_view::npos || equals == 0)
    return false;
  selector.differs = condition[equals - 1] == '!';
  selector.attribute = std::string(condition.substr(0, equals - (selector.differs ? 1 : 0)));
  const std::string_view quoted = condition.substr(equals + 1);
  if (selector.attribute.empty() || quoted.size() < 2 || (quoted[0] != '\'' && quoted[0] != '"') ||
      quoted.back() != quoted[0])
    return false;
  selector.value = std::string(quoted.substr(1, quoted.size() - 2));
  return selector.value.find(quoted[0]) == std::string::npos;
}

struct xml_reading {
  XML_Parser parser;
  std::string_view text;
  std::vector<element_selector> skipped;
  std::vector<document_stretch> converted; // in order, apart
  unsigned skip_depth = 0;                 // inside an element skipped, its depth
  bool in_cdata = false;

  static void start(void* user, const XML_Char* name, const XML_Char** attributes) {
    auto& self = *static_cast<xml_reading*>(user);
    if (self.skip_depth > 0 ||
        std::any_of(self.skipped.begin(), self.skipped.end(),
                    [&](const element_selector& s) { return s.matches(name, attributes); }))
      ++self.skip_depth;
  }

  static void end(void* user, const XML_Char*) {
    auto& self = *static_cast<xml_reading*>(user);
    if (self.skip_depth > 0)
      --self.skip_depth;
  }

  static void start_cdata(void* user) { static_cast<xml_reading*>(user)->in_cdata = true; }
  static void end_cdata(void* user) { static_cast<xml_reading*>(user)->in_cdata = false; }

  // Expat gives a text in pieces ("ka", "\n", "ga"), which join into one stretch where they
  // touch; a reference (&amp;, &#x0F40;, an entity of the document type) is a piece of its
  // own whose bytes begin with "&", and is copied.
  static void text_piece(void* user, const XML_Char*, int) {
    auto& self = *static_cast<xml_reading*>(user);
    const XML_Index at = XML_GetCurrentByteIndex(self.parser);
    const int count = XML_GetCurrentByteCount(self.parser);
    if (self.skip_depth > 0 || self.in_cdata || at < 0 || count <= 0 ||
        self.text[static_cast<std::size_t>(at)] == '&')
      return;
    const auto begin = static_cast<std::size_t>(at);
    const std::size_t end = begin + static_cast<std::size_t>(count);
    if (!self.converted.empty() && self.converted.back().end == begin)
      self.converted.back().end = end;
    else
      self.converted.push_back({begin, end, true});
  }
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The stretches of the whole text: the converted ones with their layout (whitespace that
// holds a line end, at either end) cut off, and the copied ones between them.
std::vector<document_stretch> with_copies(std::string_view text,
                                          const std::vector<document_stretch>& converted) {
  std::vector<document_stretch> stretches;
  std::size_t copied_from = 0;
  for (document_stretch stretch : converted) {
    std::size_t begin = stretch.begin;
    std::size_t end = stretch.end;
    std::size_t lead = begin;
    while (lead < end && is_space(text[lead]))
      ++lead;
    if (text.substr(begin, lead - begin).find('\n') != std::string_view::npos)
      begin = lead;
    std::size_t trail = end;
    while (trail > begin && is_space(text[trail - 1]))
      --trail;
    if (text.substr(trail, end - trail).find('\n') != std::string_view::npos)
      end = trail;
    if (begin >= end)
      continue;
    if (copied_from < begin)
      stretches.push_back({copied_from, begin, false});
    stretches.push_back({begin, end, true});
    copied_from = end;
  }
  if (copied_from < text.size())
    stretches.push_back({copied_from, text.size(), false});
  return stretches;
}

} // namespace

document_reading read_xml(std::string_view text, const std::vector<std::string>& skipped) {
  // Expat follows a byte-order mark of UTF-16 over the encoding it is given.
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF")
    return {{}, {{0, "XML in UTF-16 is not read: convert it to UTF-8 first", true}}};
  // Read as UTF-8 whatever the declaration says: the stretches go to a conversion of
  // UTF-8, and a document in another encoding is malformed as UTF-8.
  const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                       XML_ParserFree);
  if (!parser)
    throw std::bad_alloc();
  xml_reading reading{parser.get(), text, {}, {}};
  for (const std::string& given : skipped) {
    element_selector selector;
    if (!read_selector(given, selector))
      return {{},
              {{0,
                "an element to skip is NAME, NAME[@ATTRIBUTE='VALUE'] or "
                "NAME[@ATTRIBUTE!='VALUE'], not " +
                    given,
                true}}};
    reading.skipped.push_back(std::move(selector));
  }
  XML_SetUserData(parser.get(), &reading);
  XML_SetElementHandler(parser.get(), xml_reading::start, xml_reading::end);
  XML_SetCdataSectionHandler(parser.get(), xml_reading::start_cdata, xml_reading::end_cdata);
  XML_SetCharacterDataHandler(parser.get(), xml_reading::text_piece);
  // Expat takes an int's worth of bytes at a time.
  constexpr std::size_t most = std::numeric_limits<int>::max() / 2;
  std::size_t fed = 0;
  do {
    const std::size_t size = std::min(most, text.size() - fed);
    const bool last = fed + size == text.size();
    if (XML_Parse(parser.get(), text.data() + fed, static_cast<int>(size), last) != XML_STATUS_OK) {
      const XML_Index at = XML_GetCurrentByteIndex(parser.get());
      return {{},
              {{at < 0 ? 0 : std::min(static_cast<std::size_t>(at), text.size()),
                std::string("malformed XML: ") + XML_ErrorString(XML_GetErrorCode(parser.get())),
                true}}};
    }
    fed += size;
  } while (fed < text.size());
  return {with_copies(text, reading.converted), {}};
}

} // namespace sylvert::library
