// SPDX-License-Identifier: Apache-2.0
#include "command/output_writer.hpp"

#include "tests/support/bytes.hpp"
#include "tests/support/generated_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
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

// The bytes a writer is given and those it writes into a temporary file.
struct writing {
  std::string expected, written;
};

// One call of a test on the writer: the number of the call, and the bytes to come out, to
// which it adds what it gives the writer.
using writer_call = std::function<void(output_writer&, std::mt19937&, int, std::string&)>;

// Runs 300 calls on a writer with a random source made from seed; finishing must report
// no error.
void write_through(unsigned seed, const writer_call& call, writing& result) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    output_writer writer(file);
    std::mt19937 random(seed);
    for (int i = 0; i < 300; ++i)
      call(writer, random, i, result.expected);
    EXPECT_EQ(writer.finish(), 0);
  }
  result.written = read_back(file);
  std::fclose(file);
}

// Pieces of every size, from one byte to several buffers, come out whole and in order.
TEST(OutputWriter, WritesEveryByteInOrder) {
  writing result;
  write_through(
      3,
      [](output_writer& writer, std::mt19937& random, int i, std::string& expected) {
        const std::string piece = testing::random_bytes(
            random(), i % 50 == 0 ? (std::size_t{1} << 20) + i : random() % 5000);
        writer.write(piece);
        expected += piece;
      },
      result);
  EXPECT_EQ(result.written, result.expected);
}

// Strings taken whole, from a place in them on, keep their place among the bytes copied;
// a string reclaimed after it was written comes back empty, to be filled again.
TEST(OutputWriter, WritesTakenStringsInOrderWithTheOthers) {
  writing result;
  write_through(
      5,
      [](output_writer& writer, std::mt19937& random, int i, std::string& expected) {
        const std::size_t size = i % 40 == 0 ? (std::size_t{1} << 20) + i : random() % 400'000;
        std::string piece = writer.reclaim();
        piece += testing::random_bytes(random(), size);
        if (i % 3 == 0) {
          writer.write(piece);
          expected += piece;
          return;
        }
        const std::size_t from = i % 3 == 1 ? 0 : std::min<std::size_t>(size, random() % 4);
        expected += piece.substr(from);
        writer.take(std::move(piece), from);
      },
      result);
  EXPECT_TRUE(result.written == result.expected);
}

// The converter's UTF-16LE, encoded on the writer's thread: Tibetan letters, spaces, line
// ends, the bytes of reports as U+0000 to U+00FF, in pieces of every size (past two of
// the writer's own parts of 16,384 units, with a surrogate pair across the first one's
// end and a CR LF across the second one's), in both forms of line end and among bytes
// written as they are.
TEST(OutputWriter, EncodesUtf16AsUtf8InOrderWithTheOthers) {
  for (const bool lf : {true, false}) {
    writing result;
    write_through(
        lf ? 7 : 11,
        [lf](output_writer& writer, std::mt19937& random, int i, std::string& expected) {
          if (i % 4 == 3) {
            const std::string piece = testing::random_bytes(random(), random() % 3000);
            writer.write(piece);
            expected += piece;
            return;
          }
          std::u16string units(i % 30 == 0 ? 40'000 : random() % 9000, u'\0');
          for (char16_t& unit : units) {
            const unsigned kind = random() % 16;
            unit = kind < 11   ? static_cast<char16_t>(0x0F00 | (random() % 256))
                   : kind < 13 ? u' '
                   : kind < 14 ? (random() % 2 == 0 ? u'\r' : u'\n')
                               : static_cast<char16_t>(random() % 256);
          }
          if (units.size() > 32'768) {
            units[16'383] = u'\xD83D'; // U+1F600
            units[16'384] = u'\xDE00';
            units[32'767] = u'\r';
            units[32'768] = u'\n';
          }
          const std::string bytes = testing::utf16le(units);
          writer.write_as_utf8(bytes, lf);
          expected += testing::utf8_of(bytes, lf);
        },
        result);
    EXPECT_TRUE(result.written == result.expected) << (lf ? "LF" : "CR LF");
  }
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
  { output_writer writer(file); } // its thread ended by its destructor
  EXPECT_EQ(read_back(file), "");
  std::fclose(file);
}

} // namespace
} // namespace sylvert::command
