// SPDX-License-Identifier: Apache-2.0
#include "library/part_cutting.hpp"

#include "common/line_cursor.hpp"

#include <algorithm>
#include <cstring>
#include <string.h> // memrchr, a GNU extension

namespace sylvert::library {

namespace {

using namespace std::string_view_literals;

// The sv suffix matters: it keeps the zero byte, which a plain C string would end at. Every form
// but utf16le gets the big-endian pair, so callers deal with utf8 first.
std::string_view utf16_line_feed(text_form form) noexcept {
  return form == text_form::utf16le ? "\n\0"sv : "\0\n"sv;
}

} // namespace

std::string_view utf16_mark(text_form form) noexcept {
  switch (form) {
  case text_form::utf16le:
    return "\xFF\xFE"sv;
  case text_form::utf16be:
    return "\xFE\xFF"sv;
  case text_form::utf8:
    break;
  }
  return {};
}

// A start shorter than two bytes, or one where utf16_allowed is false, counts as utf8.
text_form form_of(std::string_view start, bool utf16_allowed) noexcept {
  if (utf16_allowed && start.starts_with("\xFF\xFE"))
    return text_form::utf16le;
  if (utf16_allowed && start.starts_with("\xFE\xFF"))
    return text_form::utf16be;
  return text_form::utf8;
}

// Gives the length of the text up to and including its last line feed, 0 if it has none, so that
// the caller can cut there.
std::size_t through_last_line_feed(std::string_view text, text_form form) noexcept {
  if (form == text_form::utf8) {
    const void* feed = memrchr(text.data(), '\n', text.size());
    return feed == nullptr
               ? 0
               : static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1;
  }
  const std::string_view feed = utf16_line_feed(form);
  for (std::size_t end = text.size(); end >= 2;) {
    // Starting at end - 2 keeps the whole pair before end. In the little-endian bytes 00 0A 00 0F
    // the pair is found at 1, which is odd; end becomes 2, the next search finds nothing, and the
    // result is 0.
    const std::size_t found = text.rfind(feed, end - 2);
    if (found == std::string_view::npos)
      return 0;
    if (found % 2 == 0)
      return found + 2;
    end = found + 1; // an odd match straddles two units: look before it
  }
  return 0;
}

// parity is the offset of text's first byte in the whole text, modulo 2, as a read may begin in
// the middle of a unit. With parity 1, a pair found at 3 is a true line feed and the result is 5.
std::size_t through_first_line_feed(std::string_view text, text_form form,
                                    unsigned parity) noexcept {
  if (form == text_form::utf8) {
    const void* feed = std::memchr(text.data(), '\n', text.size());
    return feed == nullptr
               ? 0
               : static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1;
  }
  const std::string_view feed = utf16_line_feed(form);
  for (std::size_t from = 0;;) {
    const std::size_t found = text.find(feed, from);
    if (found == std::string_view::npos)
      return 0;
    if ((found + parity) % 2 == 0)
      return found + 2;
    from = found + 1;
  }
}

std::uint64_t line_feeds_in(std::string_view text, text_form form) noexcept {
  if (form == text_form::utf8)
    return common::count_line_feeds(text.data(), text.data() + text.size());
  const std::string_view feed = utf16_line_feed(form);
  std::uint64_t count = 0;
  // Only pairs at even offsets count, so text must begin on a unit boundary.
  for (std::size_t found = text.find(feed); found != std::string_view::npos;
       found = text.find(feed, found + 1))
    count += found % 2 == 0 ? 1 : 0;
  return count;
}

// Counts the CRs directly before each line feed, at most passes of them for each: "a\r\r\n" gives
// 1 with one pass and 2 with two.
std::uint64_t dropped_returns(std::string_view text, std::uint64_t crs_before,
                              unsigned passes) noexcept {
  std::uint64_t count = 0;
  for (std::size_t found = text.find('\n'); found != std::string_view::npos;
       found = text.find('\n', found + 1)) {
    std::uint64_t run = 0;
    while (run < passes && run < found && text[found - 1 - run] == '\r')
      ++run;
    // For "\r\n" with crs_before 3 and two passes, run is 1 and one more is added from before, not
    // three.
    if (run == found) // the run reaches back before text
      run += std::min<std::uint64_t>(crs_before, passes - run);
    count += run;
  }
  return count;
}

std::uint64_t trailing_returns(std::string_view text, std::uint64_t crs_before) noexcept {
  std::uint64_t run = 0;
  while (run < text.size() && text[text.size() - 1 - run] == '\r')
    ++run;
  // A text all of CRs, or an empty one, lengthens the earlier run; any other byte starts the count
  // afresh.
  return run == text.size() ? crs_before + run : run;
}

std::size_t before_text_end(parallel_kind kind, std::string_view text) noexcept {
  if (kind == parallel_kind::reverse)
    return text.size();
  // find gives npos, the largest value, when there is no 0x1A, so min then yields the whole size.
  return std::min(text.find('\x1A'), text.size());
}

std::uint64_t unread_bytes(parallel_kind kind, std::string_view text, std::uint64_t crs_before,
                           bool skips_mark) noexcept {
  if (kind == parallel_kind::reverse)
    return 0;
  const bool mark = skips_mark && text.starts_with("\xEF\xBB\xBF");
  const unsigned passes = kind == parallel_kind::pipeline ? 2 : 1;
  return dropped_returns(text, crs_before, passes) + (mark ? 3 : 0);
}

std::size_t written_once(parallel_kind kind, output_format format) noexcept {
  return kind != parallel_kind::reverse && format == output_format::utf16le ? 2 : 0;
}

} // namespace sylvert::library
