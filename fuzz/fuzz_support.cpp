// SPDX-License-Identifier: Apache-2.0
#include "fuzz/fuzz_support.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace sylvert::fuzz {

run_result run_line_loop(line_loop loop, std::string_view bytes, std::size_t read_limit) {
  error_capture errors;
  testing::loop_result loop_result = testing::run_line_loop(loop, bytes, read_limit);
  return {std::move(loop_result.out), errors.text(), loop_result.read_failed,
          loop_result.write_failed};
}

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

run_result run_by_lines(line_loop loop, std::string_view bytes, std::size_t lines_per_part,
                        std::size_t header_size) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  // Only the input's own byte-order mark is skipped: each part is run after one of its own,
  // so that a part that begins with those bytes keeps them.
  const std::string_view mark = testing::utf8_byte_order_mark;
  if (bytes.starts_with(mark))
    bytes.remove_prefix(mark.size());
  const std::vector<std::string_view> lines = split_lines(bytes);
  run_result joined = run_line_loop(loop, {});
  for (std::size_t first = 0; first < lines.size(); first += lines_per_part) {
    const std::size_t last = std::min(lines.size(), first + lines_per_part) - 1;
    const std::string_view part(lines[first].data(),
                                lines[last].data() + lines[last].size() - lines[first].data());
    const run_result result = run_line_loop(loop, std::string(mark).append(part));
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
  for (std::size_t i = 0; i < bytes.size(); ++i)
    std::fprintf(stderr, "%s%02X", i % 32 == 0 ? "\n  " : " ",
                 static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
  std::fprintf(stderr, "\n");
}

// The first offset at which a and b differ, with a little context of both.
void print_difference(std::string_view a, std::string_view b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at])
    ++at;
  const std::size_t from = at < 16 ? 0 : at - 16;
  std::fprintf(stderr, "first difference at byte %zu; from byte %zu:\n", at, from);
  print_hex("  expected", a.substr(std::min(from, a.size()), 48));
  print_hex("  actual", b.substr(std::min(from, b.size()), 48));
}

} // namespace

void fail(std::string_view what, const std::uint8_t* data, std::size_t size) {
  std::fprintf(stderr, "\nproperty failed: %.*s\n", static_cast<int>(what.size()), what.data());
  print_hex("input", {reinterpret_cast<const char*>(data), size});
  std::fflush(stderr);
  std::abort();
}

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

} // namespace sylvert::fuzz
