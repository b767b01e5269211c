// SPDX-License-Identifier: Apache-2.0
#include "library/suggestion_notes.hpp"

#include "common/report.hpp"

#include <algorithm>
#include <array>

namespace sylvert::library {
namespace {

// The longest syllable's romanised text: 127 codes of up to four bytes.
constexpr std::size_t reach = 4 * 128;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool spelling_report(diagnostic_kind kind) {
  return kind == diagnostic_kind::no_vowel || kind == diagnostic_kind::bad_suffix ||
         kind == diagnostic_kind::bad_postsuffix || kind == diagnostic_kind::bad_prefix_cluster ||
         kind == diagnostic_kind::sanskrit;
}

bool in_syllable(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' || c == '\'' ||
         c == '-';
}

bool ends_syllable(char c) {
  return static_cast<unsigned char>(c) >= 0x80 ||
         std::string_view(" /,{}()\n\r").find(c) != std::string_view::npos;
}

// Where the byte at offset of the text as a conversion reads it stands in text: after
// the CRs before it that the conversion dropped, up to two before each line feed.
std::uint64_t input_offset(std::string_view text, std::uint64_t offset) {
  if (text.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(offset, text.size())))
          .find('\r') == std::string_view::npos)
    return offset;
  std::uint64_t dropped = 0;
  for (std::size_t feed = text.find('\n'); feed != std::string_view::npos;
       feed = text.find('\n', feed + 1)) {
    std::size_t run = 0;
    while (run < 2 && run < feed && text[feed - 1 - run] == '\r')
      ++run;
    if (feed - run - dropped > offset)
      break;
    dropped += run;
  }
  return offset + dropped;
}

} // namespace

std::size_t suggestion_notes::kept_for(unsigned threads) noexcept {
  constexpr std::size_t largest_part = (std::size_t{1} << 20) + (std::size_t{128} << 10);
  if (threads == 1)
    return kept;
  // 0, as convert_in_parts takes it: as many as there are cores, up to 8.
  const std::size_t most = threads == 0 ? 8 : std::min(threads, 8u);
  return std::max(kept, (2 * most + 2) * largest_part);
}

void suggestion_notes::look(std::string_view bytes) {
  // A byte-order mark that begins an input is no part of the text the reports count in;
  // bytes that only begin one are.
  while (marked_ && head_ < byte_order_mark.size() && !bytes.empty()) {
    if (bytes.front() != byte_order_mark[head_]) {
      keep(byte_order_mark.substr(0, head_));
      marked_ = false;
      break;
    }
    ++head_;
    bytes.remove_prefix(1);
  }
  keep(bytes);
}

void suggestion_notes::keep(std::string_view bytes) {
#if !defined(_LIBCPP_HAS_NO_THREADS)
  const std::lock_guard<std::mutex> guard(lock_);
#endif
  if (base_ == read_again) {
    // The text read again is the input's bytes as long as no CR has come that the
    // conversion may drop: from the first, the text is kept as the conversion reads it.
    const std::size_t cr = bytes.find('\r');
    seen_ += std::min(cr, bytes.size());
    if (cr == std::string_view::npos)
      return;
    base_ = seen_;
    bytes.remove_prefix(cr);
  }
  // The conversion drops up to two CRs before a line feed ("ka\r\n" reads as "ka\n"), and
  // counts its reports' offsets without them: so are the bytes kept. A run of CRs at the
  // end of the bytes waits for the byte after it.
  while (!bytes.empty()) {
    if (returns_ > 0) {
      if (bytes.front() == '\r') {
        ++returns_;
        bytes.remove_prefix(1);
        continue;
      }
      const std::size_t dropped = bytes.front() == '\n' ? std::min<std::size_t>(returns_, 2) : 0;
      store(std::string(returns_ - dropped, '\r'));
      returns_ = 0;
    }
    const std::size_t cr = std::min(bytes.find('\r'), bytes.size());
    store(bytes.substr(0, cr));
    if (cr < bytes.size()) {
      returns_ = 1;
      bytes.remove_prefix(cr + 1);
    } else {
      bytes = {};
    }
  }
}

void suggestion_notes::store(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t at = (seen_ - base_) % kept_;
    if (ring_.size() < kept_ && at == ring_.size()) {
      const std::size_t grown = std::min(kept_ - at, bytes.size());
      ring_.insert(ring_.end(), bytes.begin(), bytes.begin() + grown);
      bytes.remove_prefix(grown);
      seen_ += grown;
      continue;
    }
    const std::size_t size = std::min(kept_ - at, bytes.size());
    std::copy_n(bytes.begin(), size, ring_.begin() + at);
    bytes.remove_prefix(size);
    seen_ += size;
  }
}

// end past the bytes kept is taken as their end.
bool suggestion_notes::held(std::uint64_t begin, std::uint64_t end, std::string& out) const {
  end = std::min(end, seen_);
  if (base_ == read_again || begin < base_ || begin > end || seen_ - begin > ring_.size())
    return false;
  // In at most two pieces: to the ring's end, and on from its start.
  out.resize(static_cast<std::size_t>(end - begin));
  const std::size_t from = (begin - base_) % kept_;
  const std::size_t first = std::min(out.size(), ring_.size() - from);
  std::copy_n(ring_.begin() + from, first, out.begin());
  std::copy_n(ring_.begin(), out.size() - first, out.begin() + first);
  return true;
}

const suggestions& suggestion_notes::suggest(std::string_view syllable) {
  static const suggestions none;
  if (syllable.size() > longest_suggested)
    return none;
  if (remembered_.empty())
    remembered_.resize(std::size_t{1} << remembered_bits);
  // FNV-1a, its high bits.
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const char c : syllable)
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  remembered& entry = remembered_[hash >> (64 - remembered_bits)];
  if (entry.syllable.size == 0 || entry.syllable.view() != syllable) {
    std::copy(syllable.begin(), syllable.end(), entry.syllable.text.begin());
    entry.syllable.size = static_cast<std::uint8_t>(syllable.size());
    entry.found = suggester_.suggest(syllable);
  }
  return entry.found;
}

std::string suggestion_notes::with_note(const diagnostic& report) {
  std::string message(common::without_frame(report.message));
  if (!spelling_report(report.kind))
    return message;
  // The report's bytes and as many on each side as a syllable can take, or those there are.
  const std::uint64_t begin = report.offset - std::min<std::uint64_t>(report.offset, reach);
  const std::uint64_t end = report.offset + report.length + reach;
  if (!around(begin, end))
    return message;
  // Where the bytes kept end short of the text's own ends, a syllable that runs to their
  // ends is longer than any that gets suggestions.
  diagnostic within = report;
  within.offset = report.offset - begin;
  return with_note_in(within, around_);
}

// The text's bytes [begin, end) into around_, or those of them there are.
bool suggestion_notes::around(std::uint64_t begin, std::uint64_t end) {
#if !defined(_LIBCPP_HAS_NO_THREADS)
  const std::lock_guard<std::mutex> guard(lock_);
#endif
  if (read_at_ && begin < base_) {
    if (text_starts_) { // is there a byte-order mark to count?
      std::array<char, byte_order_mark.size()> head{};
      skipped_ = read_at_(0, head.data(), head.size()) == head.size() &&
                         std::string_view(head.data(), head.size()) == byte_order_mark
                     ? head.size()
                     : 0;
      text_starts_ = false;
    }
    // The input's own bytes up to the first CR, and those kept from there on.
    const std::uint64_t read_end = std::min(end, base_);
    around_.resize(static_cast<std::size_t>(read_end - begin));
    around_.resize(read_at_(begin + skipped_, around_.data(), around_.size()));
    if (around_.size() == read_end - begin && end > base_ && held(base_, end, kept_bytes_))
      around_ += kept_bytes_;
    return true;
  }
  return held(begin, end, around_);
}

std::string suggestion_notes::with_note(const diagnostic& report, std::string_view text,
                                        bool text_starts) {
  if (text_starts && text.starts_with(byte_order_mark))
    text.remove_prefix(byte_order_mark.size());
  diagnostic within = report;
  within.offset = input_offset(text, report.offset);
  return with_note_in(within, text);
}

std::string suggestion_notes::with_note_in(const diagnostic& report, std::string_view text) {
  std::string message(common::without_frame(report.message));
  if (!spelling_report(report.kind))
    return message;
  const std::string_view syllable = syllable_of(report, text);
  if (report.kind == diagnostic_kind::sanskrit) {
    // Suggestions of Tibetan spellings are beside the point: phaT is no slip for pha.
    const std::string stacked = syllable.empty() ? std::string() : sanskrit_.stacked(syllable);
    if (stacked.empty())
      message += "; Sanskrit spelling";
    else
      message.append("; Sanskrit stack without +: ").append(stacked).append("?");
    return message;
  }
  if (syllable.empty())
    return message;
  const suggestions& found = suggest(syllable);
  if (found.count == 0)
    return message;
  message += "; did you mean: ";
  for (std::size_t k = 0; k < found.count; ++k) {
    if (k > 0)
      message += ", ";
    message += found.items[k].view();
  }
  message += '?';
  return message;
}

std::string_view suggestion_notes::syllable_of(const diagnostic& report, std::string_view text) {
  if (report.offset > text.size() || report.length > text.size() - report.offset)
    return {};
  // The failing part, which the report echoes from its letter code (rgyql as rgytsl).
  const std::string_view failing = text.substr(report.offset, report.length);
  if (failing.empty())
    return {};
  std::size_t start = report.offset, stop = report.offset + report.length;
  while (start > 0 && in_syllable(text[start - 1]))
    --start;
  while (stop < text.size() && in_syllable(text[stop]))
    ++stop;
  if ((start > 0 && !ends_syllable(text[start - 1])) ||
      (stop < text.size() && !ends_syllable(text[stop])) ||
      !std::all_of(failing.begin(), failing.end(), in_syllable))
    return {};
  return text.substr(start, stop - start);
}

} // namespace sylvert::library
