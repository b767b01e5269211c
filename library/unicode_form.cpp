// SPDX-License-Identifier: Apache-2.0
#include "library/unicode_form.hpp"

#include "converter/tibetan_decompositions.hpp"

#include <algorithm>
#include <array>

namespace sylvert::library {

namespace {

using converter::unicode_data::tibetan_block;

constexpr char16_t block_start = 0x0F00;

constexpr bool in_block(char16_t code) { return code >= block_start && code < block_start + 0x100; }

// U+0F77 and U+0F79 (deprecated) have a compatibility decomposition only, which NFD and NFC
// leave alone; the table gives it for the way back.
constexpr bool compatibility_only(char16_t code) { return code == 0x0F77 || code == 0x0F79; }

// A canonical decomposition is given in full: its parts, all Tibetan, decompose no further.
constexpr bool decompositions_final() {
  for (std::size_t i = 0; i < tibetan_block.size(); ++i) {
    const auto& entry = tibetan_block[i];
    if (compatibility_only(static_cast<char16_t>(block_start + i)))
      continue;
    for (std::size_t k = 0; k < entry.size; ++k)
      if (!in_block(entry.decomposition[k]) ||
          tibetan_block[entry.decomposition[k] - block_start].size != 0)
        return false;
  }
  return true;
}
static_assert(decompositions_final());

// The characters of the block that every form writes as they are: starters without a
// canonical decomposition, most of a text (ཀ, the tsheg). A run of them, with no mark
// held before it, is copied whole.
constexpr std::array<bool, 256> unchanged_table() {
  std::array<bool, 256> unchanged{};
  for (std::size_t i = 0; i < unchanged.size(); ++i)
    unchanged[i] =
        tibetan_block[i].combining_class == 0 &&
        (tibetan_block[i].size == 0 || compatibility_only(static_cast<char16_t>(block_start + i)));
  return unchanged;
}
constexpr std::array<bool, 256> unchanged = unchanged_table();

} // namespace

void unicode_form_writer::write(const char* data, std::size_t size, std::string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  if (!cut_.empty()) { // rare: the stage's chunk ended inside a character
    std::string joined = std::move(cut_);
    cut_.clear();
    joined.append(data, size);
    const auto* from = reinterpret_cast<const unsigned char*>(joined.data());
    const std::size_t used =
        utf16_ ? tibetan_utf16(from, joined.size(), out) : tibetan_utf8(from, joined.size(), out);
    cut_.assign(joined, used);
    return;
  }
  out.reserve(out.size() + size + size / 2); // a decomposition adds a character
  const std::size_t used =
      utf16_ ? tibetan_utf16(bytes, size, out) : tibetan_utf8(bytes, size, out);
  cut_.assign(data + used, size - used);
}

void unicode_form_writer::finish(std::string& out) {
  flush(out);
  out += cut_; // a character the text's end cut: as it came
  cut_.clear();
}

// The Tibetan block in UTF-8 is E0 BC 80 to E0 BF BF. Returns the bytes taken: all but
// the start of a character that may be Tibetan, cut by the end.
std::size_t unicode_form_writer::tibetan_utf8(const unsigned char* bytes, std::size_t size,
                                              std::string& out) {
  std::size_t run = 0; // the start of the bytes copied as they are
  std::size_t i = 0;
  while (i < size) {
    if (bytes[i] != 0xE0) {
      ++i;
      continue;
    }
    if (i + 1 == size || (i + 2 == size && bytes[i + 1] >= 0xBC && bytes[i + 1] <= 0xBF)) {
      copied(bytes + run, bytes + i, out);
      return i;
    }
    if (bytes[i + 1] < 0xBC || bytes[i + 1] > 0xBF || (bytes[i + 2] & 0xC0) != 0x80) {
      ++i;
      continue;
    }
    const auto code = static_cast<char16_t>(((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F));
    if (held_.empty() && unchanged[code - block_start]) {
      i += 3;
      continue;
    }
    copied(bytes + run, bytes + i, out);
    character(code, out);
    i += 3;
    run = i;
  }
  copied(bytes + run, bytes + size, out);
  return size;
}

// UTF-16LE: a unit of U+0F00 to U+0FFF is Tibetan. Returns the bytes taken: all but an
// odd last one.
std::size_t unicode_form_writer::tibetan_utf16(const unsigned char* bytes, std::size_t size,
                                               std::string& out) {
  const std::size_t whole = size & ~std::size_t{1};
  std::size_t run = 0;
  for (std::size_t i = 0; i < whole; i += 2) {
    const auto code = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (!in_block(code) || (held_.empty() && unchanged[code - block_start]))
      continue;
    copied(bytes + run, bytes + i, out);
    character(code, out);
    run = i + 2;
  }
  copied(bytes + run, bytes + whole, out);
  return whole;
}

void unicode_form_writer::character(char16_t code, std::string& out) {
  const auto& entry = tibetan_block[code - block_start];
  if (entry.size == 0 || compatibility_only(code)) {
    one(code, out);
    return;
  }
  for (std::size_t k = 0; k < entry.size; ++k)
    one(entry.decomposition[k], out);
}

void unicode_form_writer::one(char16_t code, std::string& out) {
  const unsigned char combining_class = tibetan_block[code - block_start].combining_class;
  if (combining_class == 0) {
    flush(out);
    append(code, out);
    return;
  }
  // A run of marks is held whole only up to the length of Unicode's stream-safe text (30
  // non-starters; no text needs more): a hostile endless run is put in order in pieces,
  // and memory stays bounded.
  if (held_.size() == most_held_marks)
    flush(out);
  held_.push_back({combining_class, code});
}

void unicode_form_writer::copied(const unsigned char* from, const unsigned char* to,
                                 std::string& out) {
  if (from == to)
    return;
  flush(out); // the first byte copied is a starter
  out.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from));
}

// The canonical order: by combining class, marks of one class as they came (U+0F74,
// class 132, before U+0F71, class 129, gives U+0F71 U+0F74: ཀཱུ).
void unicode_form_writer::flush(std::string& out) {
  if (held_.empty())
    return;
  std::stable_sort(held_.begin(), held_.end(), [](const mark& a, const mark& b) {
    return a.combining_class < b.combining_class;
  });
  for (const mark& m : held_)
    append(m.code, out);
  held_.clear();
}

void unicode_form_writer::append(char16_t code, std::string& out) const {
  if (utf16_) {
    const char unit[2] = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
    out.append(unit, 2);
    return;
  }
  const char bytes[3] = {static_cast<char>(0xE0 | (code >> 12)),
                         static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (code & 0x3F))};
  out.append(bytes, 3);
}

} // namespace sylvert::library
