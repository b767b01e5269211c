// SPDX-License-Identifier: Apache-2.0
#include "fuzz/fuzz_support.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/types.h>
#include <utility>

namespace sylvert::fuzz {

// The capture is made before the loop runs and read before it goes out of scope, so whatever the
// loop prints on the standard error stream ends up in err.
run_result run_line_loop(const line_loop& loop, std::string_view bytes, std::size_t read_limit) {
  error_capture errors;
  testing::loop_result loop_result = testing::run_line_loop(loop, bytes, read_limit);
  return {std::move(loop_result.out), errors.text(), loop_result.read_failed,
          loop_result.write_failed};
}

namespace {

// A stream over bytes in memory that fails after a given count, as a disk or a pipe can:
// a read past readable bytes, or a write past writable bytes, returns -1 and so sets the
// stream's error flag.
struct failing_stream {
  // A reader uses input, limit and done; a writer uses limit and written, whose size is its
  // progress.
  std::string_view input;
  std::size_t limit = 0;
  std::size_t done = 0;
  std::string written;
};

// Reading callback for fopencookie: 0 means end of input, -1 an error, anything else the count of
// bytes copied.
ssize_t read_failing(void* cookie, char* buffer, std::size_t size) {
  auto& stream = *static_cast<failing_stream*>(cookie);
  // The end is tested before the limit, so a limit equal to the input's size gives a normal end of
  // file and not an error.
  if (stream.done == stream.input.size())
    return 0;
  if (stream.done == stream.limit)
    return -1;
  // A read that would cross the limit is cut short at it, and the error comes with the next call:
  // with a limit of 5 and 12 bytes of input, a large read gives 5 bytes, then -1.
  const std::size_t count =
      std::min({size, stream.limit - stream.done, stream.input.size() - stream.done});
  std::copy_n(stream.input.data() + stream.done, count, buffer);
  stream.done += count;
  return static_cast<ssize_t>(count);
}

ssize_t write_failing(void* cookie, const char* buffer, std::size_t size) {
  auto& stream = *static_cast<failing_stream*>(cookie);
  // written never grows past limit, so the subtraction cannot wrap. With a limit of 10 and 8 bytes
  // written, a block of 5 adds only 2, which leaves exactly the permitted start of the output.
  const std::size_t count = std::min(size, stream.limit - stream.written.size());
  if (count == 0)
    return -1;
  stream.written.append(buffer, count);
  return static_cast<ssize_t>(count);
}

} // namespace

run_result run_failing_streams(const line_loop& loop, std::string_view bytes, std::size_t readable,
                               std::size_t writable) {
  // Both streams keep a pointer to these objects, so they must outlive the streams.
  failing_stream in{bytes, readable, 0, {}};
  failing_stream out{{}, writable, 0, {}};
  common::text_input input;
  input.stream = fopencookie(&in, "r", {&read_failing, nullptr, nullptr, nullptr});
  common::byte_output output;
  output.stream = fopencookie(&out, "w", {nullptr, &write_failing, nullptr, nullptr});
  if (input.stream == nullptr || output.stream == nullptr)
    std::abort();
  error_capture errors;
  loop(input, output);
  run_result result;
  // Bytes still buffered are written at the close, and a write error may show only then, so this
  // comes before the output is taken from out.
  result.write_failed = !common::close_output(output);
  result.read_failed = input.failed;
  std::fclose(input.stream);
  result.err = errors.text();
  result.out = std::move(out.written);
  return result;
}

// The pieces are views into bytes, lying one after another without gaps, and are valid only as
// long as its storage. "a\nb" gives "a\n" and "b", "a\n" gives one piece, and an empty text gives
// none.
std::vector<std::string_view> split_lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::size_t size = end == std::string_view::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(0, size));
    bytes.remove_prefix(size);
  }
  return lines;
}

run_result run_by_lines(const line_loop& loop, std::string_view bytes, std::size_t lines_per_part,
                        std::size_t header_size) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  // Only the input's own byte-order mark is skipped: each part is run after one of its own,
  // so that a part that begins with those bytes keeps them.
  const std::string_view mark = testing::utf8_byte_order_mark;
  if (bytes.starts_with(mark))
    bytes.remove_prefix(mark.size());
  const std::vector<std::string_view> lines = split_lines(bytes);
  // A run on the empty text supplies the header once, so the result is right even when there are
  // no lines.
  run_result joined = run_line_loop(loop, {});
  for (std::size_t first = 0; first < lines.size(); first += lines_per_part) {
    const std::size_t last = std::min(lines.size(), first + lines_per_part) - 1;
    // The lines are neighbours in the same storage, so a part spans from the start of its first to
    // the end of its last.
    const std::string_view part(lines[first].data(),
                                lines[last].data() + lines[last].size() - lines[first].data());
    const run_result result = run_line_loop(loop, std::string(mark).append(part));
    // The minimum keeps the position valid when a run wrote less than a header; append throws for
    // a position past the end.
    joined.out.append(result.out, std::min(header_size, result.out.size()));
    joined.err += result.err;
    joined.read_failed |= result.read_failed;
    joined.write_failed |= result.write_failed;
  }
  return joined;
}

namespace {

void print_hex(std::string_view label, std::string_view bytes) {
  std::fprintf(stderr, "%.*s (%zu bytes):", static_cast<int>(label.size()), label.data(),
               bytes.size());
  // Going through unsigned char keeps a byte such as 0xE0 from being sign-extended and printed as
  // FFFFFFE0.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    std::fprintf(stderr, "%s%02X", i % 32 == 0 ? "\n  " : " ",
                 static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
  std::fprintf(stderr, "\n");
}

// The first offset at which a and b differ, with a little context of both.
void print_difference(std::string_view a, std::string_view b) {
  std::size_t at = 0;
  // When one text is the start of the other, this stops at the end of the shorter one.
  while (at < a.size() && at < b.size() && a[at] == b[at])
    ++at;
  // Up to 16 bytes before the difference are shown: a difference at byte 40 prints from byte 24.
  const std::size_t from = at < 16 ? 0 : at - 16;
  std::fprintf(stderr, "first difference at byte %zu; from byte %zu:\n", at, from);
  print_hex("  expected", a.substr(std::min(from, a.size()), 48));
  print_hex("  actual", b.substr(std::min(from, b.size()), 48));
}

} // namespace

void fail(std::string_view what, const std::uint8_t* data, std::size_t size) {
  std::fprintf(stderr, "\nproperty failed: %.*s\n", static_cast<int>(what.size()), what.data());
  print_hex("input", {reinterpret_cast<const char*>(data), size});
  // abort need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

// The first difference found ends the process, since fail does not return; output is compared
// before reports, and the error flags last.
void expect_same(const run_result& expected, const run_result& actual, std::string_view what,
                 const std::uint8_t* data, std::size_t size) {
  if (expected.out != actual.out) {
    std::fprintf(stderr, "\noutput differs\n");
    print_difference(expected.out, actual.out);
    fail(what, data, size);
  }
  if (expected.err != actual.err) {
    std::fprintf(stderr, "\nerror stream differs\n");
    print_difference(expected.err, actual.err);
    fail(what, data, size);
  }
  if (expected.read_failed != actual.read_failed || expected.write_failed != actual.write_failed)
    fail(what, data, size);
}

void expect_same_runs(const run_result& whole, const line_loop& tiny, const line_loop& normal,
                      std::string_view bytes, std::size_t header_size, const std::uint8_t* data,
                      std::size_t size) {
  // Every size below comes from the input's length and first byte, so the same input repeats the
  // same runs. An empty input counts as 0 and data is not read.
  const std::uint8_t first = size > 0 ? data[0] : 0;
  expect_same(whole, run_line_loop(tiny, bytes, 1 + first % 7),
              "a state of tiny sizes gives the same result", data, size);

  // A read error, and a write error, somewhere in the run. (The text ends at a 0x1A,
  // after which nothing need be read.)
  const std::size_t readable = size == 0 ? 0 : (size * 31 + first) % size;
  // readable is less than size, so a read error comes before the end of the input: 10 bytes
  // starting with 65 give 375 % 10 = 5.
  if (size > 0 && bytes.substr(0, readable).find('\x1A') == std::string_view::npos) {
    const run_result cut = run_line_loop(tiny, bytes.substr(0, readable));
    const run_result failed = run_failing_streams(tiny, bytes, readable, SIZE_MAX);
    if (!failed.read_failed || failed.write_failed)
      fail("a failing read is a read error", data, size);
    // Only the two texts are passed on, with both flags false, because the read error itself was
    // checked above and cut has none.
    expect_same(cut, {failed.out, failed.err},
                "what was read before a read error is taken as a whole text", data, size);
  }
  // An empty output leaves no write to fail, and its size could not be the divisor. Otherwise
  // writable is below the full size, so at least one byte is refused.
  if (!whole.out.empty()) {
    const std::size_t writable = (size * 17 + first) % whole.out.size();
    const run_result written = run_failing_streams(tiny, bytes, SIZE_MAX, writable);
    if (!written.write_failed || written.read_failed)
      fail("a failing write is a write error", data, size);
    if (written.out != std::string_view(whole.out).substr(0, writable))
      fail("the bytes written before a write error are the start of the output", data, size);
  }

  expect_same(whole, run_line_loop(normal, bytes, 2), "reads of 2 bytes give the same result", data,
              size);
  // For 10 bytes starting with 65 this is 3 + 1375 % 97 = 20.
  const std::size_t limit = 3 + (size * 131 + first) % 97;
  expect_same(whole, run_line_loop(normal, bytes, limit),
              "reads of 3 to 99 bytes give the same result", data, size);

  // Line by line when there are few lines; in parts of up to 5 lines, or of more where
  // there are many, so that an input never takes more than about 64 runs.
  const std::size_t lines = split_lines(bytes).size();
  // 13 bytes in 4 lines give parts of 4 lines; 1000 lines give at least 15 per part, so at most 67
  // parts.
  const std::size_t lines_per_part = std::max<std::size_t>(1 + size % 5, lines / 64);
  if (lines <= 64)
    expect_same(whole, run_by_lines(normal, bytes, 1, header_size), "each line runs alone", data,
                size);
  if (lines > 1)
    expect_same(whole, run_by_lines(normal, bytes, lines_per_part, header_size),
                "groups of lines run alone", data, size);
}

} // namespace sylvert::fuzz
