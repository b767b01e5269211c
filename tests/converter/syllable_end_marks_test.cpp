// SPDX-License-Identifier: Apache-2.0
#include "converter/syllable_end_marks.hpp"

#include "converter/line_scanner.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace sylvert::converter {
namespace {

// Both forms mark exactly the syllable ends, every byte value at every place of a 16-byte
// lane, in texts of every length up to a few lanes and its tail.
TEST(SyllableEndMarks, MarksExactlyTheEndsInBothForms) {
  std::mt19937 random(7);
  for (std::size_t size = 0; size <= 70; ++size) {
    for (int round = 0; round < 40; ++round) {
      std::string text(size, '\0');
      for (char& c : text) // ends often, and every other byte value too
        c = random() % 3 == 0 ? syllable_end_characters[random() % 8]
                              : static_cast<char>(random() % 256);
      for (const bool fast : {false, true}) {
        std::vector<std::uint8_t> marks((size + 7) / 8 + 2, 0xAA);
        (fast ? mark_syllable_ends : mark_syllable_ends_plain)(text.data(), size, marks.data());
        for (std::size_t i = 0; i < (size + 7) / 8 * 8; ++i) {
          const bool marked = (marks[i / 8] >> (i % 8) & 1) != 0;
          ASSERT_EQ(marked, i < size && ends_syllable(text[i]))
              << (fast ? "fast" : "plain") << " form, byte " << i << " of " << size;
        }
      }
    }
  }
}

} // namespace
} // namespace sylvert::converter
