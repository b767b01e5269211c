// SPDX-License-Identifier: Apache-2.0
// The public face of the suggestions for rejected syllables (sylvert.hpp), over the engine
// in syllable_suggestions and the notes in suggestion_notes.
#include "sylvert/sylvert.hpp"

#include "library/suggestion_notes.hpp"
#include "library/syllable_suggestions.hpp"

#include <array>

namespace sylvert {

std::vector<std::string> suggest_spellings(std::string_view romanised_syllable) {
  std::vector<std::string> spellings;
  // Text that the normaliser reads as more than one syllable ("ka ga", "ka/") is none.
  std::array<char, 3 * library::longest_suggested> code{};
  std::size_t size = 0;
  if (romanised_syllable.size() > library::longest_suggested ||
      !library::syllable_suggester::letter_code(romanised_syllable, code.data(), size))
    return spellings;
  library::syllable_suggester suggester;
  for (const library::suggestion& found : suggester.suggest(romanised_syllable))
    spellings.emplace_back(found.view());
  return spellings;
}

std::string with_suggestions(const diagnostic& report, std::string_view text, bool text_starts) {
  return library::suggestion_notes().with_note(report, text, text_starts);
}

struct suggestion_notes::state {
  state(bool text_starts, unsigned threads) : notes(text_starts, threads) {}
  library::suggestion_notes notes;
};

suggestion_notes::suggestion_notes(bool text_starts, unsigned threads)
    : state_(std::make_unique<state>(text_starts, threads)) {}
suggestion_notes::~suggestion_notes() = default;
suggestion_notes::suggestion_notes(suggestion_notes&&) noexcept = default;
suggestion_notes& suggestion_notes::operator=(suggestion_notes&&) noexcept = default;

void suggestion_notes::look(std::string_view bytes) { state_->notes.look(bytes); }

void suggestion_notes::read_again_by(reader read_at) {
  state_->notes.read_again_by(std::move(read_at));
}

std::string suggestion_notes::with_suggestions(const diagnostic& report) {
  return state_->notes.with_note(report);
}

} // namespace sylvert
