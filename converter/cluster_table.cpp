// SPDX-License-Identifier: Apache-2.0
#include "converter/cluster_table.hpp"

#include "converter/letter_code.hpp"

namespace sylvert::converter {

namespace {

constexpr std::size_t longest_spelling = 4;

// Root letters in the order the table's groups follow: the alphabet, with kssa "F" moved
// between ssa "S" and sa "s".
constexpr std::string_view group_order = "kKgGRcCjNVWXYLtTdDnpPbBmqQxJwZz'yrlfSFsh";

constexpr bool spellings_are_well_formed() {
  for (std::size_t i = 0; i < cluster_spellings.size(); ++i) {
    const std::string_view spelling = cluster_spellings[i];
    if (spelling.empty() || spelling.size() > longest_spelling)
      return false;
    for (std::size_t j = 0; j < i; ++j)
      if (cluster_spellings[j] == spelling)
        return false;
  }
  return true;
}

// Rows stand grouped by root in group order, every root is a letter other than a, M and H,
// and no row has more than two letters in front of its root.
constexpr bool rows_are_grouped_by_root() {
  std::size_t group = 0;
  for (std::size_t i = 0; i < cluster_spellings.size(); ++i) {
    const slot_form& form = cluster_slot_forms[i];
    const std::size_t at = group_order.find(form.root);
    if (at == std::string_view::npos || at < group)
      return false;
    group = at;
    const std::string_view spelling = cluster_spellings[i];
    if (spelling.find(form.root) > 2)
      return false;
  }
  return group == group_order.size() - 1;
}

static_assert(spellings_are_well_formed());
static_assert(rows_are_grouped_by_root());
static_assert(derive_slot_form("bskr") == slot_form{'b', 's', 'k', 'r', ' '});
static_assert(derive_slot_form("ryy") == slot_form{' ', 'r', 'y', 'y', ' '});
static_assert(derive_slot_form("brl") == slot_form{'b', ' ', 'r', 'l', ' '});
static_assert(derive_slot_form("grw") == slot_form{' ', ' ', 'g', 'r', 'w'});

// Lookup index: open addressing over the spellings packed into 32 bits. The table is
// built here at compile time from cluster_spellings and is never typed by hand.
constexpr std::size_t index_bits = 10;
constexpr std::size_t index_size = std::size_t{1} << index_bits;
static_assert(index_size >= 2 * cluster_spellings.size());

constexpr std::uint32_t pack(std::string_view group) {
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < group.size(); ++i)
    key |= static_cast<std::uint32_t>(static_cast<unsigned char>(group[i])) << (8 * i);
  return key;
}

constexpr std::size_t slot_of(std::uint32_t key, std::size_t length) {
  return ((key ^ static_cast<std::uint32_t>(length)) * 2654435761u) >> (32 - index_bits);
}

// An entry holds a spelling packed as above, its length and its row number plus one; a
// row number of 0 marks an empty entry. A lookup so compares two numbers, not strings.
struct index_entry {
  std::uint32_t key = 0;
  std::uint8_t length = 0;
  std::uint16_t row_plus_one = 0;
};

constexpr std::array<index_entry, index_size> cluster_index = [] {
  std::array<index_entry, index_size> index{};
  for (std::size_t row = 0; row < cluster_spellings.size(); ++row) {
    const std::string_view spelling = cluster_spellings[row];
    std::size_t at = slot_of(pack(spelling), spelling.size());
    while (index[at].row_plus_one != 0)
      at = (at + 1) % index_size;
    index[at] = {pack(spelling), static_cast<std::uint8_t>(spelling.size()),
                 static_cast<std::uint16_t>(row + 1)};
  }
  return index;
}();

} // namespace

std::size_t find_cluster(std::string_view group) noexcept {
  if (group.empty() || group.size() > longest_spelling)
    return no_cluster;
  const std::uint32_t key = pack(group);
  for (std::size_t at = slot_of(key, group.size());; at = (at + 1) % index_size) {
    const index_entry& entry = cluster_index[at];
    if (entry.row_plus_one == 0)
      return no_cluster;
    if (entry.key == key && entry.length == group.size())
      return entry.row_plus_one - 1u;
  }
}

} // namespace sylvert::converter
