// SPDX-License-Identifier: Apache-2.0
#include "command/output_writer.hpp"

#include "tests/support/generated_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

namespace sylvert::command {
namespace {

std::string read_back(std::FILE* file) {
  std::rewind(file);
  std::string bytes;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
    bytes.append(block, got);
  return bytes;
}

// Pieces of every size, from one byte to several buffers, come out whole and in order.
TEST(OutputWriter, WritesEveryByteInOrder) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string expected;
  {
    output_writer writer(file);
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) {
      const std::string piece = testing::random_bytes(
          random(), i % 50 == 0 ? (std::size_t{1} << 20) + i : random() % 5000);
      writer.write(piece);
      expected += piece;
    }
    EXPECT_EQ(writer.finish(), 0);
  }
  EXPECT_EQ(read_back(file), expected);
  std::fclose(file);
}

// Strings taken whole, from a place in them on, keep their place among the bytes copied.
TEST(OutputWriter, WritesTakenStringsInOrderWithTheOthers) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string expected;
  {
    output_writer writer(file);
    std::mt19937 random(5);
    for (int i = 0; i < 300; ++i) {
      const std::size_t size = i % 40 == 0 ? (std::size_t{1} << 20) + i : random() % 400'000;
      std::string piece = testing::random_bytes(random(), size);
      if (i % 3 == 0) {
        writer.write(piece);
        expected += piece;
        continue;
      }
      const std::size_t from = i % 3 == 1 ? 0 : std::min<std::size_t>(size, random() % 4);
      expected += piece.substr(from);
      writer.take(std::move(piece), from);
    }
    EXPECT_EQ(writer.finish(), 0);
  }
  EXPECT_TRUE(read_back(file) == expected);
  std::fclose(file);
}

TEST(OutputWriter, ReportsTheFirstWriteError) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr)
    GTEST_SKIP() << "no /dev/full";
  output_writer writer(full);
  writer.write(std::string(3 << 20, 'x'));
  writer.take(std::string(1 << 20, 'y'));
  writer.write("more");
  EXPECT_EQ(writer.finish(), ENOSPC);
  EXPECT_EQ(writer.finish(), ENOSPC); // finishing again changes nothing
  std::fclose(full);
}

TEST(OutputWriter, WritesNothingForNothing) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  { output_writer writer(file); } // finished by its destructor
  EXPECT_EQ(read_back(file), "");
  std::fclose(file);
}

} // namespace
} // namespace sylvert::command
