// SPDX-License-Identifier: Apache-2.0
#pragma once
// The way back fed a few bytes at a time, as a stream gives them: the round-trip targets
// check that it writes what the whole text gives.

#include <sylvert/sylvert.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace sylvert::fuzz {

inline result reverse_in_pieces(std::string_view text, std::size_t piece, const options& settings) {
  result out;
  reverse_stage back([&](std::string_view bytes) { out.text.append(bytes); },
                     [&](const diagnostic& d) {
                       out.diagnostics.push_back(
                           {d.kind, d.line, d.column, d.length, std::string(d.message), d.offset});
                     },
                     settings);
  for (std::size_t at = 0; at < text.size(); at += piece)
    back.feed(text.substr(at, piece));
  back.finish();
  return out;
}

} // namespace sylvert::fuzz
