// SPDX-License-Identifier: Apache-2.0
// The reader of XML documents: which bytes are text to convert, which markup to copy, and
// where malformed XML stands.
#include "library/document_stretches.hpp"
#include "tests/support/test_names.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace sylvert::testing {
namespace {

// Feeds small documents to library::read_xml and checks the stretches and faults it gives back. A
// well-formed document must give no fault and stretches that join end to end over the whole input,
// which the test writes out as one bracketed string to compare with its row. A malformed document
// must give no stretches and one fatal fault at a known offset. Both kinds are rows of tables, so
// a new case needs only a new row; a last test holds the element forms that are refused before
// they can skip anything.
struct xml_case {
  const char* name;
  const char* text;
  // May also carry a condition on an attribute, as in f[@l!='bo'], or * for any element name.
  // Empty means that no element is skipped: the test then passes an empty list, since an empty
  // string in the list is itself refused.
  const char* skipped; // one element's name, or empty
  // The stretches, each copied one as [bytes], each converted one as <bytes>.
  const char* stretches;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; a failure then shows the row's name.
void PrintTo(const xml_case& c, std::ostream* os) { *os << c.name; }

// Neighbouring copied pieces are expected as one stretch, so a run of markup has a single pair of
// brackets. In the milestone row the stretches are 0-3 copied, 3-5 converted, 5-10 copied, 10-12
// converted and 12-16 copied.
constexpr std::array xml_cases{
    xml_case{"text between tags", "<l n=\"1\">bkra shis</l>", "", "[<l n=\"1\">]<bkra shis>[</l>]"},
    xml_case{"a milestone splits the text", "<p>ka<lb/>ga</p>", "", "[<p>]<ka>[<lb/>]<ga>[</p>]"},
    // Expat gives "ka", "\n", "ga" apart; they are one text.
    xml_case{"a line end inside a text", "<p>ka\nga</p>", "", "[<p>]<ka\nga>[</p>]"},
    xml_case{"references are copied and split the text", "<p>ka&amp;ga&#x0F40;nga</p>", "",
             "[<p>]<ka>[&amp;]<ga>[&#x0F40;]<nga>[</p>]"},
    xml_case{"an entity of the document type is copied",
             "<!DOCTYPE p [<!ENTITY e \"bde\">]><p>ka&e;</p>", "",
             "[<!DOCTYPE p [<!ENTITY e \"bde\">]><p>]<ka>[&e;</p>]"},
    // Expat reads no external DTD: the entity is skipped, its reference copied.
    xml_case{"an entity of an external DTD is copied",
             "<!DOCTYPE p SYSTEM \"tei.dtd\"><p>ka&nbsp;ga</p>", "",
             "[<!DOCTYPE p SYSTEM \"tei.dtd\"><p>]<ka>[&nbsp;]<ga>[</p>]"},
    xml_case{"comments, instructions and CDATA are copied",
             "<?xml version=\"1.0\"?><p><!-- ka -->ga<?pi nga?><![CDATA[ca]]>cha</p>", "",
             "[<?xml version=\"1.0\"?><p><!-- ka -->]<ga>[<?pi nga?><![CDATA[ca]]>]<cha>[</p>]"},
    xml_case{"layout around a text is copied", "<p>\n  bkra shis\n</p>", "",
             "[<p>\n  ]<bkra shis>[\n</p>]"},
    xml_case{"whitespace within a line is text", "<p><hi>ka</hi> <hi>ga</hi></p>", "",
             "[<p><hi>]<ka>[</hi>]< >[<hi>]<ga>[</hi></p>]"},
    xml_case{"whitespace alone with a line end is layout", "<a>\n  <b>ka</b>\n</a>", "",
             "[<a>\n  <b>]<ka>[</b>\n</a>]"},
    xml_case{"a skipped element and what it holds", "<a><h>ka<i>ga</i></h>nga</a>", "h",
             "[<a><h>ka<i>ga</i></h>]<nga>[</a>]"},
    xml_case{"a skipped element nested in itself", "<a><h>ka<h>ga</h>ca</h>nga</a>", "h",
             "[<a><h>ka<h>ga</h>ca</h>]<nga>[</a>]"},
    xml_case{"a skipped element by its local name", "<t:a><t:h>ka</t:h>ga</t:a>", "h",
             "[<t:a><t:h>ka</t:h>]<ga>[</t:a>]"},
    xml_case{"a skipped element by its name as written", "<a><t:h>ka</t:h><h>ga</h></a>", "t:h",
             "[<a><t:h>ka</t:h><h>]<ga>[</h></a>]"},
    // As XPath reads [@l!='bo']: the attribute there and of another value.
    xml_case{"an element skipped by an attribute",
             "<a><f l=\"sa\">ka</f><f l=\"bo\">ga</f><f>nga</f></a>", "f[@l!='bo']",
             "[<a><f l=\"sa\">ka</f><f l=\"bo\">]<ga>[</f><f>]<nga>[</f></a>]"},
    xml_case{"any element by the value of an attribute",
             "<a><x xml:lang=\"sa\">ka</x><y xml:lang='sa'>ga</y>ca</a>", "*[@xml:lang=\"sa\"]",
             "[<a><x xml:lang=\"sa\">ka</x><y xml:lang='sa'>ga</y>]<ca>[</a>]"},
    xml_case{"CR LF line ends kept", "<p>\r\n  ka\r\nga\r\n</p>\r\n", "",
             "[<p>\r\n  ]<ka\r\nga>[\r\n</p>\r\n]"},
};

class Xml : public ::testing::TestWithParam<xml_case> {};

TEST_P(Xml, ConvertsTheTextAndCopiesTheMarkup) {
  const xml_case& c = GetParam();
  const std::string_view text = c.text;
  std::vector<std::string> skipped;
  if (*c.skipped != '\0')
    skipped.emplace_back(c.skipped);
  const library::document_reading reading = library::read_xml(text, skipped);
  // Stops here on a fault, since the stretches of a failed reading say nothing about the row. The
  // message operand is evaluated only on failure, when there is a first fault to index.
  ASSERT_TRUE(reading.faults.empty()) << reading.faults[0].message;
  std::string shown;
  std::size_t end = 0;
  for (const library::document_stretch& stretch : reading.stretches) {
    // Each stretch must begin where the last one ended, the first at 0. With the check after the
    // loop that the last end is the text's size, this proves that the stretches cover every byte
    // once.
    EXPECT_EQ(stretch.begin, end); // nothing left out, nothing twice
    end = stretch.end;
    shown += stretch.converted ? '<' : '[';
    shown += text.substr(stretch.begin, stretch.end - stretch.begin);
    shown += stretch.converted ? '>' : ']';
  }
  EXPECT_EQ(end, text.size());
  EXPECT_EQ(shown, c.stretches);
}

INSTANTIATE_TEST_SUITE_P(Table, Xml, ::testing::ValuesIn(xml_cases), name_of_case());

struct malformed_case {
  const char* name;
  const char* text;
  // A byte offset from 0, not always the start of the faulty construct: in <a>ka</b> the closing
  // tag starts at 5, but the fault is at 7, on the name b. For an element not closed it is the
  // size of the text, 6.
  std::size_t offset; // where expat stops
  const char* message;
};

void PrintTo(const malformed_case& c, std::ostream* os) { *os << c.name; }

constexpr std::array malformed_cases{
    malformed_case{"a mismatched tag", "<a>ka</b>", 7, "malformed XML: mismatched tag"},
    malformed_case{"an element not closed", "<a>ka\n", 6, "malformed XML: no element found"},
    malformed_case{"an undefined entity", "<a>ka&x;</a>", 5, "malformed XML: undefined entity"},
    malformed_case{"a bare ampersand", "<a>ka & ga</a>", 7,
                   "malformed XML: not well-formed (invalid token)"},
    // Read as UTF-8 whatever it declares, as the stretches are converted from UTF-8.
    malformed_case{"UTF-16", "\xFF\xFE<\0a\0/\0>\0", 0,
                   "XML in UTF-16 is not read: convert it to UTF-8 first"},
    malformed_case{"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>", 46,
                   "malformed XML: not well-formed (invalid token)"},
    malformed_case{"no document", "", 0, "malformed XML: no element found"},
};

class MalformedXml : public ::testing::TestWithParam<malformed_case> {};

TEST_P(MalformedXml, IsAFaultAtItsPlaceWithNothingConverted) {
  const malformed_case& c = GetParam();
  // The UTF-16 row holds zero bytes, where length() stops: it counts 3 bytes, and the 7 added make
  // the full 10. The row is recognised by its name, so renaming it would cut its text short.
  const std::string_view text(c.text, std::char_traits<char>::length(c.text) +
                                          (std::string_view(c.name) == "UTF-16" ? 7 : 0));
  const library::document_reading reading = library::read_xml(text, {});
  EXPECT_TRUE(reading.stretches.empty());
  // An assertion that ends the test, because the lines below index the first fault.
  ASSERT_EQ(reading.faults.size(), 1u);
  EXPECT_TRUE(reading.faults[0].fatal);
  EXPECT_EQ(reading.faults[0].offset, c.offset);
  EXPECT_EQ(reading.faults[0].message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedXml, ::testing::ValuesIn(malformed_cases), name_of_case());

TEST(Xml, RefusesAnElementToSkipOfAnotherForm) {
  // Each string breaks the form in its own way: nothing at all, no name before the bracket, no
  // closing bracket, no @, no quotes, no attribute name, a quote inside the value, no value.
  for (const char* skipped : {"", "[@l='sa']", "f[@l='sa'", "f[l='sa']", "f[@l=sa]", "f[@='sa']",
                              "f[@l='s'a']", "f[@l!=]"}) {
    // The document itself is well formed, so the one fault can come only from the element to skip.
    const library::document_reading reading = library::read_xml("<f>ka</f>", {skipped});
    EXPECT_TRUE(reading.stretches.empty()) << skipped;
    ASSERT_EQ(reading.faults.size(), 1u) << skipped;
    EXPECT_TRUE(reading.faults[0].fatal);
    // The message ends with the refused string exactly as given, so for the empty one it ends
    // after "not ".
    EXPECT_EQ(reading.faults[0].message, std::string("an element to skip is NAME, "
                                                     "NAME[@ATTRIBUTE='VALUE'] or "
                                                     "NAME[@ATTRIBUTE!='VALUE'], not ") +
                                             skipped);
  }
}

} // namespace
} // namespace sylvert::testing
