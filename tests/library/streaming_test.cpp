// SPDX-License-Identifier: Apache-2.0
// Feeding a text in chunks gives the bytes and reports of one whole call, for each stage,
// output form and report mode; the pipeline gives what the two stages give one after the
// other; the output forms hold the same text; and reports left out of the text lose
// nothing of it.
#include "tests/library/library_support.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/utf8_letter_code.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <random>

namespace sylvert::testing {
namespace {

std::string sample() {
  std::ifstream in(SAMPLES_DIR "/sample.txt", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Short texts with the corners of reading and converting: a byte-order mark, CR LF, a
// lone CR, capitals, braces, too-long syllables, NUL and high bytes, the end mark 0x1A,
// characters that are not ASCII (of two, three and four bytes, beside syllables and
// inside them) and bytes that are no UTF-8, which every cut splits.
const std::vector<std::string>& small_texts() {
  static const std::vector<std::string> texts = {
      "",
      "\xEF\xBB\xBF"
      "bkra shis/\r\n",
      "\xEF\xBB\xBF\xEF\xBB\xBFka\r\r\n",
      "sangs rgyas/\nKha ba\r\n\r\nkax {ga} Th D\n",
      "ka" + std::string(140, 'g') + "a/ lo\n",
      std::string("k\0a \x80\xFF ga\rkha\n", 14),
      "n.ya g.yag k+Sha r-i dhar+ma/ //|| \"n\"s\n",
      "ka\x1Aga\n",
      "bsgrubss kax",
      "ka \u2014 kha\u2014ga \u00E9 \u4E2D\u6587 \U0001F600 \u2018ka\u2019 \u0F40\u0F0B "
      "sa\u00E9ngs\n",
      "ka\xE2\x80 \x80\x80\xE2\x82\xAC\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xF0\x9F\x98\n"
      "\xFF\xF0\x9F\x98\x80g\xC3",
  };
  return texts;
}

// Every output form and report mode, each with the pipeline on one thread and on two.
std::vector<options> all_options() {
  std::vector<options> all;
  for (const output_format format :
       {output_format::utf16le, output_format::utf8_lf, output_format::utf8_crlf})
    for (const report_mode mode : {report_mode::inline_, report_mode::none})
      for (const unsigned threads : {1u, 2u})
        all.push_back({format, mode, threads});
  return all;
}

// The same options on one thread: the result that every other way must give.
options on_one_thread(options settings) {
  settings.threads = 1;
  return settings;
}

// The letter code of a text as the normaliser stage makes it: the converter's input.
std::string letter_code(std::string_view romanised) { return normalise(romanised).text; }

TEST(Streaming, EveryCutOfSmallTextsGivesTheWholeResult) {
  for (const std::string& text : small_texts()) {
    for (const stage which : {stage::normaliser, stage::converter, stage::pipeline}) {
      const std::string input = which == stage::converter ? letter_code(text) : text;
      for (const options& settings : all_options()) {
        const std::string whole = everything(run_whole(which, input, on_one_thread(settings)));
        for (std::size_t cut = 0; cut <= input.size(); ++cut)
          ASSERT_EQ(everything(run_in_chunks(which, input, {cut}, settings)), whole)
              << hex(input) << " cut at " << cut;
        std::vector<std::size_t> bytes;
        for (std::size_t cut = 1; cut < input.size(); ++cut)
          bytes.push_back(cut);
        ASSERT_EQ(everything(run_in_chunks(which, input, bytes, settings)), whole) << hex(input);
      }
    }
  }
}

TEST(Streaming, RandomCutsOfALargeTextGiveTheWholeResult) {
  std::string text;
  std::mt19937 random(11);
  while (text.size() < 3'000'000) {
    text += sample();
    text += small_texts()[random() % small_texts().size()];
    text += std::string(random() % 3000, 'k') + " ";
  }
  text.erase(std::remove(text.begin(), text.end(), '\x1A'), text.end());
  for (const stage which : {stage::normaliser, stage::converter, stage::pipeline}) {
    const std::string input = which == stage::converter ? letter_code(text) : text;
    for (const options& settings :
         {options{}, options{output_format::utf8_lf, report_mode::none, 2}}) {
      const std::string whole = everything(run_whole(which, input, on_one_thread(settings)));
      for (int round = 0; round < 3; ++round) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < input.size(); at += 1 + random() % (round == 0 ? 7 : 300000))
          cuts.push_back(at);
        const std::string chunked = everything(run_in_chunks(which, input, cuts, settings));
        ASSERT_TRUE(chunked == whole) << "round " << round << ", threads " << settings.threads
                                      << ": " << first_difference(whole, chunked);
      }
    }
  }
}

converter::output_format converter_format(output_format format) {
  switch (format) {
  case output_format::utf8_lf:
    return converter::output_format::utf8_lf;
  case output_format::utf8_crlf:
    return converter::output_format::utf8_crlf;
  default:
    return converter::output_format::utf16le;
  }
}

// The plain path: the normaliser stage, then the converter reading its letter code as
// UTF-8, as the pipeline does (for ASCII, the converter stage: sylvert3). Its converter
// reports stand in the letter code, and come after all of the normaliser's, so only the
// bytes and the messages, in any order, compare.
TEST(Pipeline, GivesWhatTheTwoStagesGiveOneAfterTheOther) {
  std::vector<std::string> texts = small_texts();
  texts.push_back(sample());
  for (const std::string& text : texts) {
    for (const options& settings : all_options()) {
      if (settings.reports == report_mode::none)
        continue; // left out, the pipeline writes back romanised text, not letter code
      const result normalised = normalise(text);
      const utf8_conversion converted =
          convert_as_utf8(normalised.text, converter_format(settings.format), true);
      const result piped = to_unicode(text, settings);
      ASSERT_EQ(hex(piped.text), hex(to_unicode(text, on_one_thread(settings)).text));
      EXPECT_EQ(hex(piped.text), hex(converted.text));
      if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
        EXPECT_EQ(hex(converted.text), hex(convert(normalised.text, settings).text));
      }
      // The stage's own report texts are framed, as the programs print them.
      std::vector<std::string> messages;
      for (const std::string& m : converted.messages)
        messages.emplace_back(without_frame(m));
      for (const diagnostic_record& d : normalised.diagnostics)
        messages.push_back(d.message);
      std::vector<std::string> piped_messages;
      for (const diagnostic_record& d : piped.diagnostics)
        piped_messages.push_back(d.message);
      std::sort(messages.begin(), messages.end());
      std::sort(piped_messages.begin(), piped_messages.end());
      EXPECT_EQ(piped_messages, messages) << hex(text);
    }
  }
}

// UTF-16LE decoded by iconv, without its byte-order mark.
std::string utf8_of_utf16(std::string_view utf16) {
  iconv_t to_utf8 = iconv_open("UTF-8", "UTF-16LE");
  std::string in(utf16.substr(2)); // after FF FE
  std::string out(in.size() * 2 + 16, '\0');
  char* from = in.data();
  std::size_t left = in.size();
  char* to = out.data();
  std::size_t room = out.size();
  EXPECT_NE(iconv(to_utf8, &from, &left, &to, &room), static_cast<std::size_t>(-1));
  iconv_close(to_utf8);
  out.resize(out.size() - room);
  return out;
}

TEST(OutputForms, HoldTheSameText) {
  std::vector<std::string> texts = small_texts();
  texts.push_back(sample());
  for (const std::string& text : texts) {
    const std::string utf16 = to_unicode(text).text;
    ASSERT_EQ(utf16.substr(0, 2), "\xFF\xFE");
    // The UTF-16 has CR LF line ends and reports framed by LF alone, as sylvert3 writes
    // them; each UTF-8 form has one kind of line end throughout.
    std::string lf = utf8_of_utf16(utf16);
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
      lf.erase(at, 1);
    EXPECT_EQ(hex(to_unicode(text, {output_format::utf8_lf}).text), hex(lf));
    std::string crlf;
    for (const char byte : lf)
      crlf += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    EXPECT_EQ(hex(to_unicode(text, {output_format::utf8_crlf}).text), hex(crlf));
  }
}

TEST(ReportsLeftOut, WriteTheRomanisedTextOfWhatFails) {
  const options left_out{output_format::utf8_lf, report_mode::none};
  EXPECT_EQ(to_unicode("ka kax\n", left_out).text, "\u0F40\u0F0Bkax\u0F0B\n");
  EXPECT_EQ(to_unicode("khax {n.yax}/\n", left_out).text, "khax\u0F0B{n.yax}\u0F0D\n");
  EXPECT_EQ(to_unicode("bud+Dhax/\n", left_out).text, "bud+Dhax\u0F0D\n");
  // The letters a too-long syllable drops are written too, after its first 127.
  const std::string long_syllable = std::string(127, 'g') + std::string(300000, 'k');
  EXPECT_EQ(to_unicode(long_syllable + "/\n", left_out).text, long_syllable + "\u0F0D\n");
  std::string stacked; // k+k+ ... k+a: 127 letters of one legal syllable
  for (int i = 0; i < 63; ++i)
    stacked += "k+";
  stacked += "a";
  EXPECT_EQ(to_unicode(stacked + "kkkk/", left_out).text,
            to_unicode(stacked, left_out).text + "kkkk\u0F0D");
  // The converter stage alone writes its letter code back.
  EXPECT_EQ(convert("Kax/{\n", left_out).text, "Kax\u0F0B{\u0F0B\n");
  // The reports still reach the callback.
  EXPECT_EQ(places(to_unicode("ka kax\n", left_out)), std::vector<std::string>{"bad_suffix 1:4+3"});
}

TEST(ReportsLeftOut, KeepEveryLineOfTheInput) {
  const std::string text = sample();
  const std::string out = to_unicode(text, {output_format::utf8_lf, report_mode::none}).text;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), std::count(text.begin(), text.end(), '\n'));
  // Each failing syllable's romanised text stands in the output.
  for (const char* failing : {"bsgrubss", "lakSa"})
    EXPECT_NE(out.find(failing), std::string::npos) << failing;
}

TEST(ExtendedWylie, TakesTheUnderscoreAsASpaceAndTheDigitsAsTibetan) {
  const options ewts{output_format::utf8_lf, report_mode::inline_, 1, true};
  // The space after a shad stays a space, and the line end gets no tsheg.
  EXPECT_EQ(to_unicode("ka_kha 12/ 1990\n", ewts).text,
            "\u0F40 \u0F41\u0F0B\u0F21\u0F22\u0F0D \u0F21\u0F29\u0F29\u0F20\n");
  EXPECT_EQ(convert("ka/12,\n", ewts).text, "\u0F40\u0F0B\u0F21\u0F22\u0F0D\n");
  // A digit in a report stays as it is; without the option, so does every digit.
  EXPECT_EQ(to_unicode("ka1\n", ewts).text, "\nka1 - Illegal tibetan syllable - bad suffix\n\n");
  EXPECT_EQ(to_unicode("12/\n", {output_format::utf8_lf}).text, "12\u0F0D\n");
}

// An input cut at line ends into texts converted apart gives the bytes of one text, when
// all but the first do not start an input: a line may begin with EF BB BF.
TEST(Objects, TakeTheLaterPartsOfAnInputAsTextsOfTheirOwn) {
  const std::string first = "\xEF\xBB\xBFka\n";
  const std::string second = "\xEF\xBB\xBFga/\nkax\n";
  options later{output_format::utf8_lf};
  later.continues = true;
  for (const int stage : {0, 1, 2}) {
    const auto run = [&](std::string_view text, const options& settings) {
      return stage == 0   ? to_unicode(text, settings).text
             : stage == 1 ? convert(text, settings).text
                          : normalise(text, settings).text;
    };
    EXPECT_EQ(hex(run(first, {output_format::utf8_lf}) + run(second, later)),
              hex(run(first + second, {output_format::utf8_lf})));
  }
}

// The earlier spelling of continues, text_starts off, still makes a text go on, in every
// conversion that reads a byte-order mark and in the conversion in parts.
TEST(Objects, HonourTheEarlierSpellingOfContinues) {
  const std::string text = "\xEF\xBB\xBFga/\nkax\n";
  const continuing_options both;
  const options& later = both.by_name;
  const options& earlier = both.by_earlier_name;
  EXPECT_EQ(hex(to_unicode(text, earlier).text), hex(to_unicode(text, later).text));
  EXPECT_EQ(hex(convert(text, earlier).text), hex(convert(text, later).text));
  EXPECT_EQ(hex(normalise(text, earlier).text), hex(normalise(text, later).text));
  EXPECT_NE(hex(to_unicode(text, earlier).text),
            hex(to_unicode(text, {output_format::utf8_lf}).text));
  const std::string tibetan = "\xEF\xBB\xBF\u0F40\n";
  EXPECT_EQ(to_romanised(tibetan, earlier).text, to_romanised(tibetan, later).text);
  EXPECT_NE(to_romanised(tibetan, earlier).text, to_romanised(tibetan).text);
}

TEST(Objects, TakeANewTextAfterFinish) {
  for (const report_mode mode : {report_mode::inline_, report_mode::none}) {
    const options settings{output_format::utf8_lf, mode};
    std::string out;
    pipeline convert([&](std::string_view bytes) { out.append(bytes); }, {}, settings);
    for (int round = 0; round < 2; ++round) {
      convert.feed("bkra shis kax ");
      convert.feed("bde legs/\n");
      convert.finish();
    }
    const std::string one = to_unicode("bkra shis kax bde legs/\n", settings).text;
    EXPECT_EQ(out, one + one);
  }
}

TEST(Version, IsTheProjectVersion) { EXPECT_STREQ(version(), "1.0.0"); }

} // namespace
} // namespace sylvert::testing
