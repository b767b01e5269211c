// SPDX-License-Identifier: Apache-2.0
#pragma once
// The caller's options as the library reads them: an earlier spelling that a caller may
// still set (options::text_starts, the opposite of continues) is folded into the one the
// library reads, so that no other file of it looks at the earlier one.

#include "sylvert/sylvert.hpp"

namespace sylvert::library {

// Whether a text goes on from an earlier one: continues, or the earlier text_starts off.
inline bool goes_on(const options& settings) noexcept {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return settings.continues || !settings.text_starts;
#pragma GCC diagnostic pop
}

// The options with the earlier spelling folded in: continues says it all, text_starts is
// left at its default.
inline options folded(options settings) noexcept {
  const bool continues = goes_on(settings);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  settings.text_starts = true;
#pragma GCC diagnostic pop
  settings.continues = continues;
  return settings;
}

} // namespace sylvert::library
