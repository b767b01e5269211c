// SPDX-License-Identifier: Apache-2.0
// The Extended Wylie reading of the normaliser gives the letter code of ewts_step taken
// position by position, whatever takes a position in the driver (the pair tables, a
// window, a step) and wherever the blocks and windows end: a shad and its space, "_",
// a curly apostrophe, and the forms around them.
#include "normaliser/ewts_reading.hpp"
#include "normaliser/normaliser_driver.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace sylvert::normaliser {
namespace {

std::string stepped(const std::string& text) {
  std::string letter_code;
  ewts_replacement step;
  for (std::size_t at = 0; at < text.size();) {
    at += ewts_step(text.data() + at, text.size() - at, step);
    letter_code.append(step.bytes.data(), step.size);
  }
  return letter_code;
}

std::string normalised(const std::string& text, bool filter_twice, std::size_t block_bytes) {
  std::string letter_code;
  normaliser_settings settings;
  settings.ewts = true;
  settings.underscore_is_space = true;
  settings.filter_twice = filter_twice;
  settings.sizes.block_bytes = block_bytes;
  normaliser_state state(settings,
                         {[](void* user, const char* data, std::size_t size) {
                            static_cast<std::string*>(user)->append(data, size);
                          },
                          &letter_code},
                         {});
  state.feed(text.data(), text.size());
  state.finish();
  return letter_code;
}

// Shads before none, one or more spaces, escaped, doubled and bracketed, among syllables,
// at every offset from the windows' 64-byte bounds as the pieces fall.
std::string sample_text(std::size_t pieces, unsigned seed) {
  static const char* const words[] = {
      "/ ", "/  ", "/",       " ",   "// ", "\\/ ", "\\\\/ ",       "_",           "/_",
      "ka", "kh",  "bsgrubs", "tsh", "a",   "\n",   "/ \n",         "[a/ b]",      "| ",
      "+",  "o+e", "f",       "-i",  "Ra",  "g.y",  "\xE2\x80\x99", "\xE2\x80\x94"};
  std::mt19937 random(seed);
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i)
    text += words[random() % std::size(words)];
  return text;
}

TEST(ExtendedWylieLetterCode, IsThatOfTheStepsWhereverBlocksAndWindowsEnd) {
  const std::string text = sample_text(20'000, 11);
  const std::string expected = stepped(text);
  for (const bool filter_twice : {false, true})
    for (const std::size_t block_bytes :
         {std::size_t{1}, std::size_t{63}, std::size_t{4096}, block_size})
      EXPECT_TRUE(normalised(text, filter_twice, block_bytes) == expected)
          << filter_twice << " " << block_bytes;
}

// A shad and one space at each place in and across a window, the space then a tsheg's
// run or not.
TEST(ExtendedWylieLetterCode, TakesAShadAndItsSpaceAtEveryPlace) {
  for (const char* after : {"ka", " ka", "\\/ ka"})
    for (std::size_t lead = 0; lead < 140; ++lead) {
      const std::string text = std::string(lead, 'a') + "/ " + after + "\n" + std::string(200, 'e');
      for (const bool filter_twice : {false, true})
        EXPECT_EQ(normalised(text, filter_twice, block_size), stepped(text)) << lead << after;
    }
}

} // namespace
} // namespace sylvert::normaliser
