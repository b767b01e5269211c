#include "converter/diagnostics.hpp"

#include "tests/support/bytes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sylvert::converter {
namespace {

TEST(EchoSyllable, SpellsCodesBackInRomanisedForm) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Cos", "chos"},
      {"fes", "shes"},
      {"Qig", "tshig"},
      {"bsgrubs", "bsgrubs"},
      {"k\x1B", "kr-i"},
      {"KGRCvNVWXYL", "khghngchjhnyTThDDhN"},
      {"TDPBqQxJZfF", "thdhphbhtstshdzdzhzhshkS"},
      {"SMHAIUEO\x1B\x11\x18\x19", "SMHAIUaiaur-ir-Il-il-I"},
      {"kgbsaiueo'+0()", "kgbsaiueo'+0()"},
      {std::string_view("k\0a\xFF", 4), std::string_view("k\0a\xFF", 4)},
  };
  for (const auto& [syllable, echo] : cases)
    EXPECT_EQ(echo_syllable(syllable), echo);
}

TEST(EchoSyllable, HoldsTheLongestSyllableSpelledOut) {
  const std::string tsa_tsha(127, 'Q');
  std::string expected;
  for (int i = 0; i < 127; ++i)
    expected += "tsh";
  EXPECT_EQ(echo_syllable(tsa_tsha), expected);
  EXPECT_EQ(echo_syllable("Cos"), "chos"); // and the next echo replaces it
}

TEST(WriteDiagnostic, AppendsEachByteAsTheCodeUnitOfTheSameValue) {
  static code_buffer piece;
  piece.clear();
  write_diagnostic("", piece);
  EXPECT_EQ(piece.size, 0u);
  write_diagnostic(std::string_view("a\n\x01\x80\xFE\xFF\0", 7), piece);
  EXPECT_EQ(testing::unit_names(piece.view()),
            testing::unit_names(std::u16string_view(u"a\n\u0001\u0080\u00FE\0\0", 7)));
}

TEST(WriteDiagnostic, CountsTheTextsItWrites) {
  static code_buffer piece;
  piece.clear();
  const std::size_t before = diagnostics_written();
  write_diagnostic("\n", piece);
  write_diagnostic("", piece);
  EXPECT_EQ(diagnostics_written(), before + 2);
}

} // namespace
} // namespace sylvert::converter
