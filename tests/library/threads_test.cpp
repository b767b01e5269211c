// SPDX-License-Identifier: Apache-2.0
// Conversions in several threads at once give exactly the bytes each gives alone: the
// objects share nothing but constant tables. Run under ThreadSanitizer by the tsan preset.
#include "tests/library/library_support.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace sylvert::testing {
namespace {

TEST(Threads, ConvertAtOnceAsAlone) {
  std::vector<std::string> texts;
  for (int i = 0; i < 4; ++i) {
    std::string text;
    for (int line = 0; line < 20000; ++line)
      text += "bsgrubs kax Kha " + std::to_string(line * (i + 1)) + " sangs rgyas/\n";
    texts.push_back(text);
  }
  std::vector<std::string> alone;
  for (const std::string& text : texts)
    alone.push_back(everything(to_unicode(text)));
  std::vector<std::string> together(texts.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < texts.size(); ++i)
    threads.emplace_back([&, i] {
      std::vector<std::size_t> cuts;
      for (std::size_t at = 1000 * (i + 1); at < texts[i].size(); at += 4099 * (i + 1))
        cuts.push_back(at);
      // Half of them with the normaliser on a thread of its own.
      together[i] = everything(run_in_chunks(stage::pipeline, texts[i], cuts,
                                             {{}, {}, static_cast<unsigned>(1 + i % 2)}));
    });
  for (std::thread& thread : threads)
    thread.join();
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_TRUE(together[i] == alone[i])
        << "text " << i << ": " << first_difference(alone[i], together[i]);
}

} // namespace
} // namespace sylvert::testing
