// SPDX-License-Identifier: Apache-2.0
#pragma once
// Romanised text to Tibetan in one pass: the normaliser's letter code goes straight to the
// converter, block by block, and the converter's reports are placed in the romanised text.
// The normaliser copies each byte from 0x80 up, so a character that is not ASCII reaches
// the converter whole, which reads the letter code as UTF-8 and copies it.
//
// The letter code keeps no trace of where each byte came from; the pipeline finds it when
// a report needs it, by stepping through the romanised block again with the normaliser's
// own rules, from the nearest of the spelling starts that the normaliser noted ("sangs"
// gives "saRs": the "R" at letter-code offset 2 came from the "ng" at romanised offset 2,
// the "s" at 3 from the "s" at 4). The converter never looks further back than its
// carried syllable, so the block it converts and the one before are enough; a text
// without reports never pays for it.
//
// With two threads, the normaliser works on a thread of its own, one to two blocks ahead
// of the converter, which stays on the caller's thread with every callback but the source
// of read_from. The blocks then pass through a ring; the bytes and reports are the same.

#include "converter/converter_driver.hpp"
#include "normaliser/normaliser_driver.hpp"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Where the standard library has no threads (WebAssembly under WASI), the pipeline works
// on the caller's thread whatever the options ask; the bytes are the same.
#if defined(_LIBCPP_HAS_NO_THREADS)
#define SYLVERT_PIPELINE_THREADS 0
#else
#define SYLVERT_PIPELINE_THREADS 1
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#endif

namespace sylvert::library {

// The sizes of both stages, which tests and fuzzers set small. The normaliser's blocks stay
// at least min_normaliser_block bytes long, so that the converter's carried syllable (127
// codes, from up to four romanised bytes each) never reaches back past the two blocks the
// normaliser keeps.
struct pipeline_limits {
  converter::limits converter{};
  normaliser::limits normaliser{};
};
inline constexpr std::size_t min_normaliser_block = 4 * (converter::longest_syllable + 1);

class pipeline_state final : private converter::origin_map {
public:
  pipeline_state(converter::output_format format, bool inline_reports, unsigned threads, bool ewts,
                 bool text_starts, common::byte_sink output, common::report_sink reports,
                 const pipeline_limits& sizes = {});
  ~pipeline_state();
  pipeline_state(const pipeline_state&) = delete;
  pipeline_state& operator=(const pipeline_state&) = delete;

  void feed(const char* data, std::size_t size);
  void feed_from(std::size_t (*read)(void* user, char* buffer, std::size_t capacity), void* user);
  void finish();

private:
  origin find_origin(std::uint64_t at) override;
  void append_input(std::uint64_t begin, std::uint64_t end, converter::code_buffer& piece) override;

  // A block on its way from the normaliser to the converter: the places of the capitals
  // the normaliser lowered in it (offsets in its text: a text of capitals alone keeps them
  // in a quarter of its size). The block itself stays in the normaliser's ring.
  struct slot {
    std::vector<std::uint32_t> capitals;
  };
  static constexpr std::size_t ring_size = 4;
  slot& slot_of(std::uint64_t block) { return ring_[block % ring_size]; }
  const normaliser::normalised_block& converted_block(std::uint64_t back) const;

  static void take_letter_code(void* user, const char* data, std::size_t size);
  static void take_report(void* user, const common::located_report& report);
  static void take_converter_report(void* user, const common::located_report& report);
  void report_capitals_before(std::uint64_t end);
  static void wait_for_buffer(void* user, std::uint64_t block);
  void convert_slot(std::uint64_t block);
  void run(std::function<void()> job);
#if SYLVERT_PIPELINE_THREADS
  void work();
#endif

  common::report_sink reports_;
  bool ewts_; // stepping through a block as the Extended Wylie reading stepped
  bool threaded_;
  converter::converter_state converter_;
  normaliser::normaliser_state normaliser_;

  // Where stepping through a block has got to.
  struct walk {
    std::uint64_t block = ~std::uint64_t{0}; // the letter-code offset of the block walked
    std::size_t position = 0;                // in the block's romanised text
    std::uint64_t letter_code = 0;           // the letter-code offset reached there
    common::line_cursor lines;
  };
  walk walk_;
  normaliser::replacement_buffer step_;
  std::unique_ptr<normaliser::ewts_replacement> ewts_step_;

  // The capitals the normaliser lowered, by input offset, that are not reported yet: at
  // most those of the last two blocks.
  std::vector<std::uint64_t> capitals_;
  std::size_t capitals_reported_ = 0;
  common::line_cursor capital_lines_;

  // With one thread, the converter takes each block as it comes and the normaliser's own
  // last two blocks are the ones it looks back on.
  // With two: blocks published by the normaliser's thread, and those taken by the
  // converter. The converter needs the last two it took; the normaliser waits before it
  // overwrites one of those.
  std::array<slot, ring_size> ring_;
  std::uint64_t taken_ = 0;
#if SYLVERT_PIPELINE_THREADS
  std::uint64_t published_ = 0;
  std::function<void()> job_;
  bool job_done_ = true;
  bool stopping_ = false;
  bool abandoned_ = false;
  std::exception_ptr failure_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread worker_;
#endif
};

} // namespace sylvert::library
