// SPDX-License-Identifier: Apache-2.0
#include "normaliser/pair_window.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace sylvert::normaliser {
namespace {

// Windows of text drawn from the bytes that matter to the pair table: letters that begin
// and end two-byte spellings ("kh", "ng", "ai"), those that begin longer ones ("ts", "r-",
// "k+"), capitals, marks, line ends, and in every other window a NUL and bytes from 0x80
// up, which the fast lookups leave to the plain one. The first of each kind of text is
// written out: a run of two-byte spellings ("khkhkh"), and "ngh", where the "g" of "ng"
// would begin "gh".
std::vector<std::string> windows_of_text() {
  std::vector<std::string> texts{
      std::string(65, 'a'), std::string(65, 'k'), "ngh",
      "khkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkhkh"};
  constexpr std::string_view ascii = "aiueokhgncjtdpbmtsdzywrlshTDNSMHAIURY+-./|_ \":\n\r\x1A";
  constexpr std::string_view with_others =
      "aiueokhgncjtdpbmtsdzywrlshTDNSMHAIU+-./| \":\n\r\x80\xE0";
  std::mt19937 numbers(7);
  for (int i = 0; i < 3000; ++i) {
    const std::string_view alphabet = i % 2 == 0 ? ascii : with_others;
    std::string text;
    for (std::size_t k = 0; k < window_size + 1; ++k)
      text.push_back(i % 50 == 1 ? static_cast<char>(numbers() & 0xFF)
                                 : alphabet[numbers() % alphabet.size()]);
    texts.push_back(text);
  }
  for (std::string& text : texts)
    text.resize(window_size + 1, 'a');
  return texts;
}

// Each form this processor runs; the fastest is one of them.
TEST(PairWindow, LooksUpAsThePlainLoopDoes) {
  for (const window_forms& forms : window_forms_here())
    for (const std::string& text : windows_of_text()) {
      pair_window fast;
      pair_window plain;
      forms.look_up(text.data(), fast);
      look_up_pairs_plain(text.data(), plain);
      // The byte of a step is no letter code, and is never written.
      for (std::size_t i = 0; i < window_size; ++i)
        if ((plain.step >> i & 1) == 0) {
          ASSERT_EQ(fast.bytes[i], plain.bytes[i]) << text << " at " << i;
        }
      ASSERT_EQ(fast.two, plain.two) << text;
      ASSERT_EQ(fast.step, plain.step) << text;
    }
}

// The chain of one position after another, as the driver takes it position by position.
std::uint64_t starts_one_by_one(std::uint64_t two, bool first_starts) {
  std::uint64_t starts = 0;
  bool starting = first_starts;
  for (std::size_t i = 0; i < window_size; ++i) {
    if (starting)
      starts |= std::uint64_t{1} << i;
    starting = !(starting && (two >> i & 1) != 0);
  }
  return starts;
}

TEST(PairWindow, FindsSpellingStartsAsTheChainDoes) {
  std::mt19937_64 numbers(11);
  std::vector<std::uint64_t> masks{
      0,      ~std::uint64_t{0}, 0x5555555555555555, 0xAAAAAAAAAAAAAAAA, std::uint64_t{1} << 63, 3,
      0b11011};
  for (int i = 0; i < 3000; ++i) // sparse ones, as in text, and dense ones
    masks.push_back(i % 2 == 0 ? numbers() & numbers() & numbers() : numbers());
  for (const std::uint64_t two : masks)
    for (const bool first : {true, false})
      ASSERT_EQ(spelling_starts(two, first), starts_one_by_one(two, first))
          << std::hex << two << " " << first;
  // "khang": the "h" of "kh" begins no spelling; the "g" of "ng" neither.
  EXPECT_EQ(spelling_starts(0b01001, true) & 0b11111, 0b01101u);
}

// Each window run whole (the common case, with its own path) and through a part of it,
// by each form this processor runs.
TEST(PairWindow, RunsThroughAsThePlainLoopDoes) {
  for (const window_forms& forms : window_forms_here()) {
    std::mt19937 numbers(5);
    for (const std::string& text : windows_of_text()) {
      pair_window window;
      look_up_pairs_plain(text.data(), window);
      const std::size_t count = 1 + numbers() % window_size;
      const std::size_t parts[][2] = {{0, window_size}, {numbers() % count, count}};
      for (const auto& [from, count] : parts) {
        for (const bool starts : {true, false}) {
          std::string fast_out(window_size + 8, '\0');
          std::string plain_out(window_size + 8, '\0');
          window_run fast{fast_out.data(), starts};
          window_run plain{plain_out.data(), starts};
          const std::size_t fast_stop = forms.run_through(window, from, count, fast);
          const std::size_t plain_stop = run_through_plain(window, from, count, plain);
          ASSERT_EQ(fast_stop, plain_stop) << text;
          ASSERT_EQ(fast.starts, plain.starts) << text;
          ASSERT_EQ(fast.out - fast_out.data(), plain.out - plain_out.data()) << text;
          ASSERT_EQ(fast_out.substr(0, static_cast<std::size_t>(fast.out - fast_out.data())),
                    plain_out.substr(0, static_cast<std::size_t>(plain.out - plain_out.data())))
              << text;
        }
      }
    }
  }
}

} // namespace
} // namespace sylvert::normaliser
