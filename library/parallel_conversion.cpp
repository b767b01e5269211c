// SPDX-License-Identifier: Apache-2.0
// A text converted in parts on several threads (sylvert::convert_in_parts): the reading
// thread cuts the text after line feeds and hands the parts to the workers; it hands on
// their output and reports in order, the lines of the parts before added.
#include "sylvert/sylvert.hpp"

#include "library/option_reading.hpp"
#include "library/part_cutting.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace sylvert {

namespace {

constexpr std::size_t part_size = std::size_t{128} << 10;
constexpr std::size_t long_line = std::size_t{1} << 20;
constexpr unsigned most_threads = 8;

// Runs a function when it goes out of scope, by an exception too.
template <typename function> struct stop_at_exit {
  function stop;
  explicit stop_at_exit(function f) : stop(std::move(f)) {}
  stop_at_exit(const stop_at_exit&) = delete;
  stop_at_exit& operator=(const stop_at_exit&) = delete;
  ~stop_at_exit() { stop(); }
};

std::unique_ptr<conversion> make_conversion(parallel_kind kind, const options& settings,
                                            const output_sink& output,
                                            const diagnostic_sink& diagnostics) {
  switch (kind) {
  case parallel_kind::converter:
    return std::make_unique<converter_stage>(output, diagnostics, settings);
  case parallel_kind::pipeline:
    return std::make_unique<pipeline>(output, diagnostics, settings);
  case parallel_kind::reverse:
    break;
  }
  return std::make_unique<reverse_stage>(output, diagnostics, settings);
}

// A part of the text that begins at a line start, converted on a thread of its own. The
// text is read straight into its buffer.
struct part {
  std::unique_ptr<char[]> text;
  std::size_t capacity = 0, size = 0;
  bool starts = false;       // the part begins the text
  std::uint64_t offset = 0;  // of its first byte in the text
  std::uint64_t feeds = 0;   // its line feeds, counted by the reading thread
  library::text_form form{}; // that of the text, known once the first part is read
  // Made by the thread that converts it.
  std::string output;
  std::vector<diagnostic_record> reports;
  bool done = false;

  part(std::size_t room, std::unique_ptr<char[]> spare)
      : text(spare ? std::move(spare) : std::make_unique_for_overwrite<char[]>(room)),
        capacity(room) {}
  std::string_view bytes() const { return {text.get(), size}; }
};

class parts_run {
public:
  parts_run(parallel_kind kind, const part_sink& output, const diagnostic_sink& diagnostics,
            const options& settings)
      : kind_(kind), output_(output), diagnostics_(diagnostics),
        settings_(one_thread(library::folded(settings))), line_threads_(settings.threads) {
    later_ = settings_;
    later_.continues = true;
    // A later part of UTF-16 is fed its text's byte-order mark first, which says its order.
    marked_ = settings_;
    marked_.continues = false;
  }

  // A part is converted on one thread; a line too long for a part, on settings.threads.
  static options one_thread(options settings) {
    settings.threads = 1;
    return settings;
  }

  void run(const text_source& source, unsigned jobs) {
    source_ = &source;
    jobs_ = jobs;
    crew_.reserve(jobs);
    workers_.reserve(jobs);
    spare_texts_.reserve(2 * jobs + 2); // as many as there are parts at once
    spare_outputs_.reserve(2 * jobs + 2);
    const stop_at_exit stop{[this] { stop_workers(); }};
    read_parts();
  }

private:
  // A worker's conversions and the part it converts, made on the reading thread: a
  // conversion that finds no memory, like a thread that cannot be started, means fewer
  // workers. The conversion for later parts of UTF-16 is made when one comes.
  struct worker {
    part* current = nullptr;
    output_sink output;
    diagnostic_sink diagnostics;
    std::unique_ptr<conversion> own, marked;
  };

  // The sinks of a worker's conversions, which fill the part it converts.
  void equip(worker& me) {
    me.output = [this, &me](std::string_view bytes) {
      if (output_)
        me.current->output.append(bytes);
    };
    me.diagnostics = [&me](const diagnostic& d) {
      me.current->reports.push_back(
          {d.kind, d.line, d.column, d.length, std::string(d.message), d.offset});
    };
  }

  // One more worker, started as a part comes, so that a text of one part (a short file,
  // or one long line) starts none and costs what one conversion costs. No memory for the
  // first one is thrown; another that cannot be had, like a thread that cannot be
  // started, means fewer workers: as many as run now are all there will be.
  void add_worker() {
    const std::size_t crew = crew_.size();
    try {
      auto& me = *crew_.emplace_back(std::make_unique<worker>());
      equip(me);
      me.own = make_conversion(kind_, later_, me.output, me.diagnostics);
      workers_.emplace_back(&parts_run::work, this, std::ref(me));
      return;
    } catch (const std::bad_alloc&) {
      if (workers_.empty())
        throw;
    } catch (const std::system_error&) {
    }
    crew_.resize(crew);
    jobs_ = static_cast<unsigned>(workers_.size());
  }

  void stop_workers() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      waiting_.clear();
      closing_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : workers_)
      thread.join();
  }

  // The reserve of a part's output: UTF-16 is about twice the romanised text, UTF-8
  // Tibetan 2.6 times, romanised text about as long as its Tibetan.
  std::size_t output_room(std::size_t size) const {
    if (kind_ == parallel_kind::reverse)
      return size + size / 8;
    return settings_.format == output_format::utf16le ? size * 2 : size * 11 / 4;
  }

  void work(worker& me) {
    while (true) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        queued_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
        if (waiting_.empty())
          return;
        me.current = waiting_.front();
        waiting_.pop_front();
      }
      part* const current = me.current;
      try {
        convert_part(me, *current);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_)
          failure_ = std::current_exception();
      }
      bool wanted = false;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Its text is done with; kept with no allocation here, where memory that runs out
        // would have no one to tell.
        if (current->capacity == part_size && spare_texts_.size() < spare_texts_.capacity())
          spare_texts_.push_back(std::move(current->text));
        else
          current->text.reset();
        current->done = true;
        wanted = awaited_ == current;
      }
      if (wanted)
        finished_.notify_one();
    }
  }

  // The part me.current, converted by me's conversions on this thread.
  void convert_part(worker& me, part& current) {
    const std::string_view text = current.bytes();
    if (output_)
      current.output.reserve(output_room(text.size()));
    if (current.starts) {
      // A byte-order mark is skipped only where the text begins: the first part needs a
      // conversion of its own (some 3.5 MiB to set up) only when it may begin with one.
      if (settings_.continues ||
          !(text.starts_with("\xEF\xBB\xBF") || current.form != library::text_form::utf8)) {
        convert(own(me), text, {});
      } else {
        convert(*make_conversion(kind_, settings_, me.output, me.diagnostics), text, {});
      }
    } else if (current.form != library::text_form::utf8) {
      if (!me.marked)
        me.marked = make_conversion(kind_, marked_, me.output, me.diagnostics);
      convert(*me.marked, text, library::utf16_mark(current.form));
    } else {
      convert(own(me), text, {});
    }
  }

  // me's conversion for parts after the first: a worker's is made as it is started, the
  // reading thread's when it first converts a part.
  conversion& own(worker& me) {
    if (!me.own)
      me.own = make_conversion(kind_, later_, me.output, me.diagnostics);
    return *me.own;
  }

  static void convert(conversion& with, std::string_view text, std::string_view mark) {
    if (!mark.empty())
      with.feed(mark);
    with.feed(text);
    with.finish();
  }

  // A report of a part, placed in the whole text: its line after those of the parts
  // before, its offset after their bytes (less the byte-order mark a later part of UTF-16
  // was fed first).
  void report(const diagnostic_record& r, std::uint64_t lines, std::uint64_t offset,
              std::uint64_t fed_first) const {
    if (!diagnostics_)
      return;
    diagnostics_(
        {r.kind, lines + r.line, r.column, r.length, r.message, offset + r.offset - fed_first});
  }

  // The first part's output whole; a later part's without the byte-order mark of UTF-16
  // that the converter writes at the start of each text.
  std::size_t mark_written() const {
    return written_any_ ? library::written_once(kind_, settings_.format) : 0;
  }

  void write_oldest() {
    part& oldest = *running_.front();
    {
      std::unique_lock<std::mutex> lock(mutex_);
      awaited_ = &oldest;
      finished_.wait(lock, [&] { return oldest.done; });
      awaited_ = nullptr;
      if (failure_)
        std::rethrow_exception(failure_);
    }
    const std::size_t from = std::min(mark_written(), oldest.output.size());
    written_any_ = true;
    if (output_) {
      output_(oldest.output, from);
      if (oldest.output.capacity() > 0 && spare_outputs_.size() < spare_outputs_.capacity()) {
        oldest.output.clear();
        spare_outputs_.push_back(std::move(oldest.output));
      }
    }
    const std::uint64_t fed_first =
        !oldest.starts && oldest.form != library::text_form::utf8 ? 2 : 0;
    for (const diagnostic_record& r : oldest.reports)
      report(r, lines_, oldest.offset, fed_first);
    lines_ += oldest.feeds;
    running_.pop_front();
  }

  // here: the part is converted on this thread, as the last part of a text that has no
  // other (what a worker would cost to start is more than it would gain).
  void start(std::unique_ptr<part> next, bool here = false) {
    // Two parts a thread: parts are written in order, so while the reading thread waits
    // for the oldest, a thread done with a later one takes the next waiting instead of
    // sitting idle (with one part to spare, sylvert -j4 on 100 MB of real text to
    // /dev/null: 0.165 s; with a thread's worth, 0.135 s, and 2.5 MiB more at its peak).
    if (!running_.empty() && running_.size() >= 2 * std::max(jobs_, 1u))
      write_oldest();
    next->starts = !started_;
    started_ = true;
    next->form = form_;
    next->offset = text_offset_;
    text_offset_ += next->size - dropped(next->bytes(), 0, next->starts);
    offset_ += next->size;
    next->feeds = library::line_feeds_in(next->bytes(), form_);
    if (!here && workers_.size() < jobs_)
      add_worker();
    if (here || workers_.empty()) { // no thread could be started: all on this one
      part& current = *next;
      running_.push_back(std::move(next));
      if (!mine_) {
        mine_ = std::make_unique<worker>();
        equip(*mine_);
      }
      mine_->current = &current;
      convert_part(*mine_, current);
      current.done = true;
      return;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      waiting_.push_back(next.get());
    }
    running_.push_back(std::move(next));
    queued_.notify_one();
  }

  // The bytes of text that a conversion does not read as text (library::unread_bytes);
  // first: text begins the text. crs_before is the run of CRs directly before text.
  std::uint64_t dropped(std::string_view text, std::uint64_t crs_before, bool first) const {
    return library::unread_bytes(kind_, text, crs_before, first && !settings_.continues);
  }

  // Reads into [to, to + room) and gives the count read, up to a 0x1A going forward.
  std::size_t read_more(char* to, std::size_t room) {
    if (ended_)
      return 0;
    const std::size_t given = (*source_)(to, room);
    const std::size_t got = library::before_text_end(kind_, {to, given});
    if (got < given)
      ended_ = true; // 0x1A ends the text, as in one conversion
    if (got == 0)
      ended_ = true;
    return got;
  }

  // A new part that begins with the bytes after the last line feed of the one before (the
  // start of a line, usually shorter than a hundred bytes).
  std::unique_ptr<part> begin_with(std::string_view carried) {
    std::size_t room = part_size;
    while (room <= carried.size())
      room *= 2;
    std::unique_ptr<char[]> spare;
    if (room == part_size) {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!spare_texts_.empty()) {
        spare = std::move(spare_texts_.back());
        spare_texts_.pop_back();
      }
    }
    auto next = std::make_unique<part>(room, std::move(spare));
    if (!spare_outputs_.empty()) {
      next->output = std::move(spare_outputs_.back());
      spare_outputs_.pop_back();
    }
    if (!carried.empty()) // the first part carries nothing, and its view no pointer
      std::memcpy(next->text.get(), carried.data(), carried.size());
    next->size = carried.size();
    return next;
  }

  void read_parts() {
    std::unique_ptr<part> filling = begin_with({});
    bool form_known = false;
    while (true) {
      while (!ended_ && filling->size < filling->capacity)
        filling->size +=
            read_more(filling->text.get() + filling->size, filling->capacity - filling->size);
      const std::string_view text = filling->bytes();
      if (!form_known) {
        form_ = library::form_of(text, kind_ == parallel_kind::reverse && !settings_.continues);
        form_known = true;
      }
      if (ended_)
        break;
      if (const std::size_t kept = library::through_last_line_feed(text, form_); kept > 0) {
        std::unique_ptr<part> next = begin_with(text.substr(kept));
        filling->size = kept;
        start(std::move(filling));
        filling = std::move(next);
        continue;
      }
      if (filling->size < long_line) { // a line longer than the part: it is read whole
        filling = begin_with(text);    // in a part twice as large
        continue;
      }
      stream_long_line(*filling);
    }
    // The last part, to the end; an empty text is one empty part, which makes the output of
    // one conversion of nothing (the byte-order mark of UTF-16).
    if (filling->size > 0 || !started_)
      start(std::move(filling), !started_);
    while (!running_.empty())
      write_oldest();
  }

  // A long line: the parts before it are written, then it is converted as it comes, through
  // a conversion of its own; the bytes after it begin the next part.
  void stream_long_line(part& filling) {
    while (!running_.empty())
      write_oldest();
    const bool first = !started_;
    started_ = true;
    const bool utf16_later = !first && form_ != library::text_form::utf8;
    options own = utf16_later ? marked_ : first ? settings_ : later_;
    own.threads = line_threads_;
    const std::uint64_t before = lines_, start = text_offset_, fed_first = utf16_later ? 2 : 0;
    std::size_t mark_left = mark_written();
    written_any_ = true;
    // Its output is handed on a part's worth at a time, not as each small piece comes:
    // a sink that hands each string to a writing thread wakes it once a part, not once a
    // piece (one line of 50 MB of real text to a file, sylvert -j4: 0.161 s before,
    // 0.133 s after).
    std::string piece;
    const std::size_t batch = output_room(part_size);
    const output_sink output = [&](std::string_view bytes) {
      const std::size_t skipped = std::min(mark_left, bytes.size());
      mark_left -= skipped;
      if (!output_ || bytes.size() == skipped)
        return;
      piece.append(bytes.substr(skipped));
      if (piece.size() >= batch) {
        output_(piece, 0);
        piece.clear();
      }
    };
    const diagnostic_sink diagnostics = [&](const diagnostic& d) {
      report({d.kind, d.line, d.column, d.length, std::string(d.message), d.offset}, before, start,
             fed_first);
    };
    const std::unique_ptr<conversion> streaming = make_conversion(kind_, own, output, diagnostics);
    if (utf16_later)
      streaming->feed(library::utf16_mark(form_));
    // The line is read through the conversion's read_from, which with two threads reads
    // on the normaliser's: the bytes read before, then more as they come, through its
    // line feed. Only the offsets of later parts depend on what it drops: a CR before its
    // line feed, and a byte-order mark where it begins the text.
    std::string_view held = filling.bytes();
    std::size_t read = 0, through = 0;
    std::uint64_t crs = 0;
    const text_source line = [&](char* to, std::size_t room) -> std::size_t {
      if (held.empty()) {
        if (through > 0 || ended_)
          return 0;
        char* const bytes = filling.text.get();
        read = read_more(bytes, filling.capacity);
        through = library::through_first_line_feed({bytes, read}, form_,
                                                   static_cast<unsigned>(offset_ % 2));
        held = {bytes, through > 0 ? through : read};
      }
      const std::string_view given = held.substr(0, room);
      std::memcpy(to, given.data(), given.size());
      held.remove_prefix(given.size());
      text_offset_ += given.size() - dropped(given, crs, first && offset_ == 0);
      offset_ += given.size();
      crs = library::trailing_returns(given, crs);
      return given.size();
    };
    streaming->read_from(line);
    // The rest begins the next part.
    filling.size = through > 0 ? read - through : 0;
    if (filling.size > 0)
      std::memmove(filling.text.get(), filling.text.get() + through, filling.size);
    streaming->finish();
    if (output_ && !piece.empty())
      output_(piece, 0);
    lines_ += 1;
  }

  const parallel_kind kind_;
  const part_sink& output_;
  const diagnostic_sink& diagnostics_;
  const options settings_;
  // A long line, streamed on the reading thread while the workers have nothing to do,
  // goes faster with the pipeline's normaliser on a thread of its own, as in one
  // conversion (one line of 50 MB of real text to a file, sylvert -j4: 1.83 times the
  // time of -j1 before, 1.03 times after).
  const unsigned line_threads_;
  options later_, marked_;
  const text_source* source_ = nullptr;
  unsigned jobs_ = 0;

  std::mutex mutex_;
  // Each is waited on by one side only, so that a change wakes only a thread that can go
  // on: a part queued, one worker; a part done, the reading thread, and only when it waits
  // for that part. (On one condition shared by all, every part queued or done woke every
  // sleeping thread, which found nothing to do: sylvert -j4 on 100 MB of real text and four
  // processors, 0.284 s before, 0.232 s after.)
  std::condition_variable queued_;
  std::condition_variable finished_;
  const part* awaited_ = nullptr; // the part the reading thread waits for
  std::deque<part*> waiting_;
  // The texts of parts converted, to be read into again, as their output strings are
  // after they are written: memory is filled again, not given back to the system and
  // faulted in anew for each part (sylvert -j4, 100 MB of real text to a file: 0.184 s
  // before, 0.175 s after, 12,430 page faults before, 4,443 after).
  std::vector<std::unique_ptr<char[]>> spare_texts_;
  std::vector<std::string> spare_outputs_; // the reading thread's alone
  bool closing_ = false;
  std::exception_ptr failure_; // the first of a worker (memory, most likely), thrown here

  std::vector<std::unique_ptr<worker>> crew_;
  std::unique_ptr<worker> mine_; // the reading thread's conversions, where it converts a part
  std::vector<std::thread> workers_;
  std::deque<std::unique_ptr<part>> running_;
  library::text_form form_ = library::text_form::utf8;
  bool started_ = false, ended_ = false, written_any_ = false;
  std::uint64_t lines_ = 0;       // the line feeds before the next part to be written
  std::uint64_t offset_ = 0;      // the bytes of the text before the next part to be started
  std::uint64_t text_offset_ = 0; // those of them that the conversions read as text
};

} // namespace

void convert_in_parts(parallel_kind kind, const text_source& source, const part_sink& output,
                      const diagnostic_sink& diagnostics, const options& settings,
                      unsigned threads) {
  if (threads == 0)
    threads = std::clamp(std::thread::hardware_concurrency(), 1u, most_threads);
  parts_run(kind, output, diagnostics, settings).run(source, threads);
}

} // namespace sylvert
