// SPDX-License-Identifier: Apache-2.0
#pragma once
// The note that the report of a rejected syllable gets in a check of the text, with the
// spellings suggested for it: "bsgrubss - Illegal tibetan syllable - bad postsuffix; did
// you mean: bsgrubs, bsgrubsa, bsgrubsu?". A rejected syllable that is Sanskrit gets the
// spelling that stacks it with "+" instead, or is named as Sanskrit: "tna - Illegal
// tibetan syllable - bad prefix cluster; Sanskrit stack without +: rat+na?", "phaT -
// Illegal tibetan syllable - bad suffix; Sanskrit spelling".
//
// A report names the failing part of its syllable ("'us" of khye'us), so the syllable is
// found in the text around it: either in a text held whole, or in the last bytes of a
// text read in chunks, which are kept as they are read (or read again from a file). A
// conversion reports a syllable
// at most four blocks of 256 KB after reading it (the normaliser's thread runs that far
// ahead), so the last 2 MiB always hold it, and the notes do not depend on how the text
// was cut or on the threads.
//
// A syllable is noted only where it stands between marks that end a syllable (a space,
// "/", ",", a bracket, a line end, a character that is not ASCII, or the text's ends) and
// holds only letters and ". + ' -": next to a digit or another sign, where the converter's
// syllable and the romanised one may differ, it gets no note.
//
// A misspelling tends to come again (the same slip, or an OCR's reading of one letter), so
// the last suggestions are remembered by syllable, a few hundred of them.
//
// The bytes may be looked at on another thread than the one the reports come on (a
// pipeline's source runs on the normaliser's thread): the bytes kept are behind a lock.

#include "library/sanskrit_forms.hpp"
#include "library/syllable_suggestions.hpp"

#include <sylvert/sylvert.hpp>

#include <cstdint>
#include <functional>
#if !defined(_LIBCPP_HAS_NO_THREADS)
#include <mutex>
#endif
#include <string>
#include <string_view>
#include <vector>

namespace sylvert::library {

class suggestion_notes {
public:
  // text_starts as the conversion's option: a text that begins an input, whose UTF-8
  // byte-order mark the conversion skips, and the offsets of its reports with it. threads:
  // those of a conversion in parts, which reads ahead by up to two parts a thread.
  explicit suggestion_notes(bool text_starts = true, unsigned threads = 1)
      : kept_(kept_for(threads)), text_starts_(text_starts) {}

  // The next bytes of a text read in chunks.
  void look(std::string_view bytes);

  // Where the text can be read again at any time (a regular file), the bytes around a
  // report are read from there when it comes, and none are kept as they are looked at:
  // a text without reports costs nothing. read_at(offset, out, size) fills out with up to
  // size bytes of the input from its offset (the byte-order mark included) and returns
  // their count.
  using reader = std::function<std::size_t(std::uint64_t offset, char* out, std::size_t size)>;
  void read_again_by(reader read_at) {
    read_at_ = std::move(read_at);
    base_ = read_again;
  }

  // The report's message without its frame of line feeds, with the note where there are
  // suggestions: from the bytes looked at, or from text, the whole text reported on
  // (beginning an input where text_starts is set).
  std::string with_note(const diagnostic& report);
  std::string with_note(const diagnostic& report, std::string_view text, bool text_starts);

  static constexpr std::size_t kept = std::size_t{2} << 20;
  // The bytes kept for a conversion in parts on threads threads: 2 MiB, or two parts a
  // thread and two more, a part at most a line of 1 MiB and a part's 128 KiB.
  static std::size_t kept_for(unsigned threads) noexcept;

private:
  // Bytes [begin, end) of the text looked at into out, if they are still kept.
  bool held(std::uint64_t begin, std::uint64_t end, std::string& out) const;

  void keep(std::string_view bytes);
  void store(std::string_view bytes);
  bool around(std::uint64_t begin, std::uint64_t end);
  std::string with_note_in(const diagnostic& report, std::string_view text);
  // The romanised syllable in text that the report names, or nothing where it does not
  // stand between marks that end a syllable.
  static std::string_view syllable_of(const diagnostic& report, std::string_view text);
  const suggestions& suggest(std::string_view syllable);

  reader read_at_;
  std::size_t kept_;
  bool text_starts_;
  bool marked_ = text_starts_; // the bytes looked at may begin with a byte-order mark
  std::size_t head_ = 0;       // the first bytes looked at, while they may be one
  std::size_t skipped_ = 0;    // the byte-order mark before the text read again
  // Where the bytes kept begin in the text: read_again while the text is read again.
  static constexpr std::uint64_t read_again = ~std::uint64_t{0};
  std::uint64_t base_ = 0;
  std::vector<char> ring_;  // grows to kept_, then the oldest bytes are overwritten
  std::uint64_t seen_ = 0;  // the text's bytes looked at, as the conversion reads them
  std::size_t returns_ = 0; // CRs at the end of the bytes looked at, not yet kept
  std::string around_, kept_bytes_;
  struct remembered {
    suggestion syllable;
    suggestions found;
  };
  static constexpr std::size_t remembered_bits = 8;
  std::vector<remembered> remembered_; // made at the first note, indexed by hash
#if !defined(_LIBCPP_HAS_NO_THREADS)
  mutable std::mutex lock_;
#endif
  syllable_suggester suggester_;
  sanskrit_forms sanskrit_;
};

} // namespace sylvert::library
