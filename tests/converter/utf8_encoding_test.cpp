// SPDX-License-Identifier: Apache-2.0
#include "converter/utf8_encoding.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace sylvert::converter {
namespace {

std::string encoded(bool fast, const std::u16string& units, bool lf) {
  std::string out(3 * units.size() + 1, '\0');
  const std::size_t size = units.size();
  char* const end = fast ? encode_utf8(units.data(), 0, size, size, lf, out.data())
                         : encode_utf8_plain(units.data(), 0, size, size, lf, out.data());
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

TEST(Utf8Encoding, WritesEachKindOfUnit) {
  // bsgrubs, a tsheg, a line end, a message byte 0xE9 and a NUL
  std::u16string units = u"\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66\u0F0B\r\nz\u00E9";
  units += u'\0';
  const std::string tibetan = "\xE0\xBD\x96\xE0\xBD\xA6\xE0\xBE\x92\xE0\xBE\xB2\xE0\xBD\xB4"
                              "\xE0\xBD\x96\xE0\xBD\xA6\xE0\xBC\x8B";
  for (const bool fast : {false, true}) {
    EXPECT_EQ(encoded(fast, units, true), tibetan + std::string("\nz\xC3\xA9\0", 5));
    EXPECT_EQ(encoded(fast, units, false), tibetan + std::string("\r\nz\xC3\xA9\0", 6));
  }
}

// The fast path against the plain one, on runs of Tibetan broken by every other kind of
// unit at every offset from the eight-unit steps, CR LF across them included.
TEST(Utf8Encoding, FastPathGivesThePlainBytes) {
  std::mt19937 random(7);
  const std::vector<char16_t> others = {u'\r',     u'\n',     u' ',      u'0',
                                        u'\u00FF', u'\u0000', u'\u07FF', u'\u0800',
                                        u'\u0E40', u'\u1000', u'\uFFFD'};
  for (int round = 0; round < 400; ++round) {
    std::u16string units;
    const std::size_t size = random() % 100;
    for (std::size_t i = 0; i < size; ++i) {
      if (random() % 9 == 0)
        units += others[random() % others.size()];
      else
        units += static_cast<char16_t>(0x0F00 | (random() & 0xFF));
    }
    for (const bool lf : {false, true})
      ASSERT_EQ(encoded(true, units, lf), encoded(false, units, lf)) << "round " << round;
  }
}

} // namespace
} // namespace sylvert::converter
