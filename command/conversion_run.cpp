// SPDX-License-Identifier: Apache-2.0
#include "command/conversion_run.hpp"

#include "command/address_space.hpp"
#include "command/output_file.hpp"
#include "command/output_writer.hpp"
#include "command/progress_line.hpp"
#include "command/script_finder.hpp"
#include "command/terminal_text.hpp"
#include "command/tibetan_presence.hpp"
#include "command/write_error.hpp"
#include "common/file_identity.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string.h> // memrchr, a GNU extension
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace sylvert::command {

namespace {

// The system's reason for the last failure, as "No such file or directory".
std::string reason(int error) { return std::strerror(error); }

// Runs a function when it goes out of scope, by an exception too.
template <typename function> struct stop_at_exit {
  function stop;
  explicit stop_at_exit(function f) : stop(std::move(f)) {}
  stop_at_exit(const stop_at_exit&) = delete;
  stop_at_exit& operator=(const stop_at_exit&) = delete;
  ~stop_at_exit() { stop(); }
};

class runner {
public:
  explicit runner(const settings& chosen) : chosen_(chosen), progress_(chosen.progress) {}

  int run() {
    if (refuses_output())
      return 2;
    // The inputs first: an output file is made only for a run that can read something.
    std::vector<std::FILE*> inputs;
    std::vector<bool> failed;
    for (const std::string& name : chosen_.inputs) {
      bool failure = false;
      inputs.push_back(open_input(name, true, failure));
      failed.push_back(failure);
    }
    if (!open_output()) {
      close_inputs(inputs);
      return 2;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      if (!failed[i])
        convert_one(chosen_.inputs[i], std::exchange(inputs[i], nullptr));
    }
    close_output();
    if (trouble_)
      return 2;
    return chosen_.check && reports_ > 0 ? 1 : 0;
  }

private:
  // An output that is one of the inputs would be emptied before it is read.
  bool refuses_output() {
    struct stat out {};
    const bool exists =
        chosen_.output.empty() ? fstat(1, &out) == 0 : stat(chosen_.output.c_str(), &out) == 0;
    if (!exists || !S_ISREG(out.st_mode))
      return false;
    for (const std::string& name : chosen_.inputs) {
      struct stat in {};
      const bool opened = name == "-" ? fstat(0, &in) == 0 : stat(name.c_str(), &in) == 0;
      if (opened && common::same_file(in, out)) {
        std::fprintf(stderr, "sylvert: %s: input file is output file\n",
                     shown_on_terminal(name).c_str());
        return true;
      }
    }
    return false;
  }

  // An input opened, or nullptr: after a failure, reported and marked in failed, or, when
  // early is set, for an input to be opened at its turn. A FIFO is opened at its turn, where a
  // writer that fills the inputs one after the other waits for it; so are the files past the limit
  // of open descriptors.
  std::FILE* open_input(const std::string& name, bool early, bool& failed) {
    if (name == "-")
      return stdin;
    struct stat info {};
    if (early && stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
      return nullptr;
    std::FILE* input = std::fopen(name.c_str(), "rb");
    if (input == nullptr && !(early && (errno == EMFILE || errno == ENFILE))) {
      std::fprintf(stderr, "sylvert: %s: %s\n", shown_on_terminal(name).c_str(),
                   reason(errno).c_str());
      trouble_ = true;
      failed = true;
    }
    return input;
  }

  static void close_inputs(const std::vector<std::FILE*>& inputs) {
    for (std::FILE* input : inputs)
      if (input != nullptr && input != stdin)
        std::fclose(input);
  }

  bool open_output() {
    if (chosen_.check)
      return true; // nothing is written
    if (chosen_.output.empty()) {
      output_ = stdout;
    } else {
      if (const int error = file_.open(chosen_.output)) {
        std::fprintf(stderr, "sylvert: %s: %s\n", shown_on_terminal(file_.failed_path()).c_str(),
                     reason(error).c_str());
        return false;
      }
      output_ = file_.stream();
    }
    writer_ = std::make_unique<output_writer>(output_);
    return true;
  }

  // Writes what is left; an output file takes the place of the old one only after a run
  // with no trouble, else the old one stays as it was.
  void close_output() {
    if (output_ == nullptr)
      return;
    write_error_ = writer_->finish();
    if (output_ != stdout) {
      if (const int error = file_.close(); error != 0 && write_error_ == 0)
        write_error_ = error;
    }
    if (write_error_ != 0) {
      report_write_error(chosen_.output, write_error_);
      trouble_ = true;
    }
    if (output_ == stdout)
      return;
    if (trouble_) {
      file_.discard();
    } else if (const int error = file_.replace()) {
      std::fprintf(stderr, "sylvert: %s: %s\n", shown_on_terminal(file_.failed_path()).c_str(),
                   reason(error).c_str());
      trouble_ = true;
    }
  }

  // The bytes after those of a byte-order mark still to be left out: with --to=utf16, that
  // of each file after the first, so that one mark begins the output; in UTF-8 made from
  // the converter's UTF-16, that of every file.
  std::string_view without_mark(std::string_view bytes) {
    const std::size_t skipped = std::min(skip_, bytes.size());
    skip_ -= skipped;
    return bytes.substr(skipped);
  }

  void write(std::string_view bytes) {
    if (output_ != nullptr)
      writer_->write(without_mark(bytes));
  }
  // The same for a part's whole output, handed to the writer with no copy.
  void write(std::string&& bytes) {
    if (output_ == nullptr)
      return;
    const std::size_t skipped = bytes.size() - without_mark(bytes).size();
    writer_->take(std::move(bytes), skipped);
  }

  // FILE:LINE:COLUMN: MESSAGE, the message without the line feeds and spaces that frame
  // it in the text.
  void report(const std::string& shown, unsigned long long line, unsigned long long column,
              std::string_view message) {
    ++reports_;
    if (chosen_.quiet)
      return;
    // An echo of the text may hold any byte: a control is shown, not obeyed.
    const std::string shown_message = shown_on_terminal(without_frame(message));
    const std::lock_guard<std::mutex> guard(progress_.lock());
    progress_.clear();
    std::fprintf(stderr, "%s:%llu:%llu: %s\n", shown.c_str(), line, column, shown_message.c_str());
  }

  std::unique_ptr<conversion> make_conversion(const options& settings, const output_sink& output,
                                              const diagnostic_sink& diagnostics) const {
    if (chosen_.unicode)
      return std::make_unique<reverse_stage>(output, diagnostics, settings);
    if (chosen_.letter_code)
      return std::make_unique<converter_stage>(output, diagnostics, settings);
    return std::make_unique<pipeline>(output, diagnostics, settings);
  }

  using read_function = std::function<std::size_t(char*, std::size_t)>;
  using report_function =
      std::function<void(unsigned long long, unsigned long long, std::string_view)>;

  // A part of the input that begins at a line start, converted on a thread of its own.
  // The input is read straight into its buffer. The reading thread counts its lines and
  // looks for Tibetan script in it as it hands it on, while the bytes just read are still
  // in its cache: the converting threads are busy all the time, the reading thread is not.
  struct part {
    std::unique_ptr<char[]> text;
    std::size_t capacity = 0, size = 0;
    bool starts = false; // the part begins the input
    // Found by the reading thread.
    unsigned long long feeds = 0; // its line feeds
    text_place script{};          // its first letter of Tibetan script; line 0 for none
    // Made by the thread that converts it.
    std::string output;
    struct located {
      unsigned long long line, column; // the line within the part
      std::string message;
    };
    std::vector<located> reports;
    bool done = false;

    part(std::size_t room, std::unique_ptr<char[]> spare)
        : text(spare ? std::move(spare) : std::make_unique_for_overwrite<char[]>(room)),
          capacity(room) {}
    std::string_view bytes() const { return {text.get(), size}; }
  };

  // Nothing is carried from one line to the next but the byte before a line feed, which is
  // in the same line; so the input is cut after line feeds into parts of about part_size
  // bytes, each converted as a text of its own on one of jobs threads, and their output and
  // reports are written in order, the same bytes as one conversion. A line longer than
  // long_line is streamed as one through a conversion of its own, after the parts before
  // it, so that memory stays bounded whatever the line.
  // Returns whether anything was converted: not for an input that is empty or ended at
  // once by a 0x1A; or that no thread could be started, before anything was read.
  enum class parts_run { converted, nothing, no_thread };
  parts_run convert_in_parts(unsigned jobs, const options& settings, const read_function& read,
                             const report_function& report_at, script_finder& script) {
    constexpr std::size_t part_size = std::size_t{128} << 10;
    constexpr std::size_t long_line = std::size_t{1} << 20;
    // Romanised UTF-8 Tibetan is about 2.6 times as long as its text: its output string
    // is made that long once, not grown step by step (reports in the text still grow it).
    const auto output_room = [&](std::size_t size) {
      return chosen_.utf16 ? size * 2 : size * 11 / 4;
    };

    std::mutex mutex;
    // Each is waited on by one side only, so that a change wakes only a thread that can go
    // on: a part queued, one worker; a part done, the reading thread, and only when it
    // waits for that part. (On one condition shared by all, every part queued or done woke
    // every sleeping thread, which found nothing to do: sylvert -j4 on 100 MB of real text
    // and four processors, 0.284 s before, 0.232 s after.)
    std::condition_variable queued;
    std::condition_variable finished;
    const part* awaited = nullptr; // the part the reading thread waits for
    std::deque<part*> waiting;
    // The texts of parts converted, to be read into again, as their output strings are
    // after they are written: memory is filled again, not given back to the system and
    // faulted in anew for each part (sylvert -j4, 100 MB of real text to a file: 0.184 s
    // before, 0.175 s after, 12,430 page faults before, 4,443 after).
    std::vector<std::unique_ptr<char[]>> spare_texts;
    bool closing = false;
    std::exception_ptr failure; // the first of a worker (memory, most likely), thrown here

    // A worker's conversion and the part it converts, made on this thread: a conversion
    // that finds no memory, like a thread that cannot be started, means fewer workers.
    struct worker {
      part* current = nullptr;
      output_sink output;
      diagnostic_sink diagnostics;
      std::unique_ptr<conversion> own;
    };
    const auto work = [&](worker& me) {
      while (true) {
        {
          std::unique_lock<std::mutex> lock(mutex);
          queued.wait(lock, [&] { return closing || !waiting.empty(); });
          if (waiting.empty())
            return;
          me.current = waiting.front();
          waiting.pop_front();
        }
        part* const current = me.current;
        try {
          const std::string_view text = current->bytes();
          if (!chosen_.check)
            current->output.reserve(output_room(text.size()));
          // A byte-order mark is skipped only where the input begins: the first part needs
          // a conversion of its own (some 3.5 MiB to set up) only when it begins with one.
          if (current->starts && text.starts_with("\xEF\xBB\xBF")) {
            const std::unique_ptr<conversion> first =
                make_conversion(settings, me.output, me.diagnostics);
            first->feed(text);
            first->finish();
          } else {
            me.own->feed(text);
            me.own->finish();
          }
        } catch (...) {
          const std::lock_guard<std::mutex> lock(mutex);
          if (!failure)
            failure = std::current_exception();
        }
        bool wanted = false;
        {
          const std::lock_guard<std::mutex> lock(mutex);
          // Its text is done with; kept with no allocation here, where memory that runs out
          // would have no one to tell.
          if (current->capacity == part_size && spare_texts.size() < spare_texts.capacity())
            spare_texts.push_back(std::move(current->text));
          else
            current->text.reset();
          current->done = true;
          wanted = awaited == current;
        }
        if (wanted)
          finished.notify_one();
      }
    };
    std::deque<std::unique_ptr<part>> running;
    std::vector<std::unique_ptr<worker>> crew;
    std::vector<std::thread> workers;
    crew.reserve(jobs);
    workers.reserve(jobs);
    spare_texts.reserve(2 * jobs + 2); // as many as there are parts at once
    // However this ends, by an exception too, the workers are stopped and joined before
    // the parts they convert are freed.
    const stop_at_exit stop{[&] {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        waiting.clear();
        closing = true;
      }
      queued.notify_all();
      for (std::thread& thread : workers)
        thread.join();
    }};
    options later = settings;
    later.text_starts = false;
    for (unsigned i = 0; i < jobs; ++i) {
      try {
        auto& me = *crew.emplace_back(std::make_unique<worker>());
        // With --check the text goes nowhere: only the reports are kept.
        me.output = [this, &me](std::string_view bytes) {
          if (!chosen_.check)
            me.current->output.append(bytes);
        };
        me.diagnostics = [&me](const diagnostic& d) {
          me.current->reports.push_back({d.line, d.column, std::string(d.message)});
        };
        me.own = make_conversion(later, me.output, me.diagnostics);
        workers.emplace_back(work, std::ref(me));
      } catch (const std::bad_alloc&) {
        if (workers.empty())
          throw;
        break;
      } catch (const std::system_error&) {
        if (workers.empty())
          return parts_run::no_thread;
        break;
      }
    }
    jobs = static_cast<unsigned>(workers.size());

    bool written_any = false;
    unsigned long long lines = 0; // the line feeds before the next part to be written
    const auto write_oldest = [&] {
      part& oldest = *running.front();
      {
        std::unique_lock<std::mutex> lock(mutex);
        awaited = &oldest;
        finished.wait(lock, [&] { return oldest.done; });
        awaited = nullptr;
        if (failure)
          std::rethrow_exception(failure);
      }
      if (written_any && chosen_.utf16)
        skip_ = 2; // one byte-order mark for the whole input
      written_any = true;
      // Parts begin at line starts: a column in a part is the column in the input.
      if (oldest.script.line != 0)
        script.record(lines + oldest.script.line, oldest.script.column);
      write(std::move(oldest.output));
      for (const part::located& r : oldest.reports)
        report_at(lines + r.line, r.column, r.message);
      lines += oldest.feeds;
      running.pop_front();
    };
    bool started = false;
    const auto start = [&](std::unique_ptr<part> next) {
      // Two parts a thread: parts are written in order, so while the reading thread waits
      // for the oldest, a thread done with a later one takes the next waiting instead of
      // sitting idle (with one part to spare, sylvert -j4 on 100 MB of real text to
      // /dev/null: 0.165 s; with a thread's worth, 0.135 s, and 2.5 MiB more at its peak).
      if (running.size() >= 2 * jobs)
        write_oldest();
      next->starts = !started;
      started = true;
      const std::string_view text = next->bytes();
      next->feeds = count_line_feeds(text);
      if (romanised()) {
        if (const char* letter = find_script(text.data(), text.data() + text.size()))
          next->script = place_in(text.data(), letter);
      }
      {
        const std::lock_guard<std::mutex> lock(mutex);
        waiting.push_back(next.get());
      }
      running.push_back(std::move(next));
      queued.notify_one();
    };

    bool ended = false;
    // Reads into [to, to + room) and gives the count read, up to a 0x1A.
    const auto read_more = [&](char* to, std::size_t room) -> std::size_t {
      if (ended)
        return 0;
      std::size_t got = read(to, room);
      if (const void* sub = std::memchr(to, 0x1A, got)) {
        got = static_cast<std::size_t>(static_cast<const char*>(sub) - to);
        ended = true; // 0x1A ends the input, as in one conversion
      }
      if (got == 0)
        ended = true;
      return got;
    };
    // A new part that begins with the bytes after the last line feed of the one before
    // (the start of a line, usually shorter than a hundred bytes).
    const auto begin_with = [&](std::string_view carried) {
      std::size_t room = part_size;
      while (room <= carried.size())
        room *= 2;
      std::unique_ptr<char[]> spare;
      if (room == part_size) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!spare_texts.empty()) {
          spare = std::move(spare_texts.back());
          spare_texts.pop_back();
        }
      }
      auto next = std::make_unique<part>(room, std::move(spare));
      if (writer_)
        next->output = writer_->reclaim();
      std::memcpy(next->text.get(), carried.data(), carried.size());
      next->size = carried.size();
      return next;
    };
    std::unique_ptr<part> filling = begin_with({});
    while (true) {
      while (!ended && filling->size < filling->capacity)
        filling->size +=
            read_more(filling->text.get() + filling->size, filling->capacity - filling->size);
      if (ended)
        break;
      const std::string_view text = filling->bytes();
      if (const void* feed = memrchr(text.data(), '\n', text.size())) {
        const auto kept =
            static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1;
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
      // A long line: the parts before it are written, then it is converted as it comes.
      while (!running.empty())
        write_oldest();
      options own = settings;
      own.text_starts = !started;
      started = true;
      const unsigned long long before = lines;
      script_finder in_line;
      const auto look = [&](std::string_view bytes) {
        if (!romanised() || script.found())
          return;
        in_line.look(bytes.data(), bytes.size());
        if (in_line.found())
          script.record(before + in_line.line(), in_line.column());
      };
      const output_sink output = [&](std::string_view bytes) { write(bytes); };
      const diagnostic_sink diagnostics = [&](const diagnostic& d) {
        report_at(before + d.line, d.column, d.message);
      };
      if (written_any && chosen_.utf16)
        skip_ = 2;
      written_any = true;
      const std::unique_ptr<conversion> streaming = make_conversion(own, output, diagnostics);
      look(text);
      streaming->feed(text);
      filling->size = 0;
      while (!ended) {
        char* const bytes = filling->text.get();
        const std::size_t got = read_more(bytes, filling->capacity);
        const auto* feed = static_cast<const char*>(std::memchr(bytes, '\n', got));
        if (feed == nullptr) {
          look({bytes, got});
          streaming->feed({bytes, got});
          continue;
        }
        const auto through = static_cast<std::size_t>(feed - bytes) + 1;
        look({bytes, through});
        streaming->feed({bytes, through});
        // The rest begins the next part.
        std::memmove(bytes, bytes + through, got - through);
        filling->size = got - through;
        break;
      }
      streaming->finish();
      lines += 1;
    }
    if (filling->size > 0) // the last part, to the end of the input
      start(std::move(filling));
    while (!running.empty())
      write_oldest();
    return written_any ? parts_run::converted : parts_run::nothing;
  }

  // Converts an input, opened before, or nullptr for one to open now.
  void convert_one(const std::string& name, std::FILE* input) {
    const bool standard_input = name == "-";
    // The name as reports and the progress line show it.
    const std::string shown = standard_input ? "<stdin>" : shown_on_terminal(name);
    bool failed = false;
    if (input == nullptr && (input = open_input(name, false, failed)) == nullptr)
      return;
    // A large file goes faster with the normaliser on a thread of its own.
    struct stat info {};
    const bool large = fstat(fileno(input), &info) == 0 && S_ISREG(info.st_mode) &&
                       info.st_size > (std::int64_t{4} << 20);
    options settings;
    // With --check the text goes nowhere, and UTF-16 costs least to make.
    settings.format = chosen_.unicode
                          ? (chosen_.crlf ? output_format::utf8_crlf : output_format::utf8_lf)
                      : chosen_.utf16 || chosen_.check ? output_format::utf16le
                      : chosen_.crlf                   ? output_format::utf8_crlf
                                                       : output_format::utf8_lf;
    settings.reports = chosen_.reports_in_text ? report_mode::in_text : report_mode::left_out;
    settings.threads = large && romanised() ? 2 : 1;
    settings.ewts = chosen_.ewts;
    // Lines on several threads: as asked with -j, or by default for a large file on as
    // many threads as the machine has cores, up to 8 (each takes some 3.5 MiB).
    unsigned jobs = chosen_.jobs;
    if (jobs == 0)
      jobs = large ? std::clamp(std::thread::hardware_concurrency(), 1u, 8u) : 1;
    // The way back reads UTF-16 too, which cannot be cut at line-feed bytes.
    if (chosen_.unicode)
      jobs = 1;
    jobs = threads_that_fit(jobs);

    script_finder script;
    tibetan_presence tibetan; // for the way back
    std::atomic<bool> script_reported{false};
    // The warning takes its place among the reports: before the first one that does not
    // stand before it, or at the end.
    const auto warn_of_script = [&](unsigned long long line, unsigned long long column) {
      if (!script.found() || script_reported.load())
        return;
      if (line < script.line() || (line == script.line() && column < script.column()))
        return;
      script_reported = true;
      report(shown, script.line(), script.column(),
             "Tibetan script in romanised input (use --from=unicode to romanise it)");
    };
    const output_sink output = [&](std::string_view bytes) { write(bytes); };
    const diagnostic_sink diagnostics = [&](const diagnostic& d) {
      if (romanised())
        warn_of_script(d.line, d.column);
      report(shown, d.line, d.column, d.message);
    };
    int read_error = 0;
    const auto read = [&](char* buffer, std::size_t capacity) -> std::size_t {
      if (read_error != 0 || std::feof(input))
        return 0;
      const std::size_t got = std::fread(buffer, 1, capacity, input);
      if (got < capacity && std::ferror(input))
        read_error = errno != 0 ? errno : EIO;
      if (romanised() && jobs == 1) // with -j, each part is looked at on its thread
        script.look(buffer, got);
      if (chosen_.unicode)
        tibetan.look(buffer, got);
      progress_.advance(got);
      return got;
    };
    progress_.start(shown, S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0);
    if (jobs > 1) {
      settings.threads = 1;
      const parts_run done = convert_in_parts(
          jobs, settings, read,
          [&](unsigned long long line, unsigned long long column, std::string_view m) {
            if (romanised())
              warn_of_script(line, column);
            report(shown, line, column, m);
          },
          script);
      // With no part there was no conversion to write the byte-order mark that one
      // conversion writes even for an empty text: it is written here, if no input before
      // wrote it.
      if (done == parts_run::nothing && chosen_.utf16 && !marked_)
        write(std::string_view("\xFF\xFE", 2));
      if (done == parts_run::no_thread)
        jobs = 1; // converted below, on this thread alone
    }
    if (jobs == 1) {
      output_sink sink = output;
      if (!chosen_.unicode && (settings.format == output_format::utf8_lf ||
                               settings.format == output_format::utf8_crlf)) {
        // The converter's UTF-16, encoded as UTF-8 by the writer: the same bytes, and the
        // converting thread, which sets the pace, is spared the encoding.
        const bool lf = settings.format == output_format::utf8_lf;
        settings.format = output_format::utf16le;
        skip_ = 2;
        sink = [this, lf](std::string_view bytes) {
          if (output_ != nullptr)
            writer_->write_as_utf8(without_mark(bytes), lf);
        };
      }
      std::unique_ptr<conversion> converting;
      try {
        converting = make_conversion(settings, sink, diagnostics);
      } catch (const std::system_error&) {
        if (settings.threads == 1)
          throw;
        settings.threads = 1; // no thread for the normaliser: all on this one
        converting = make_conversion(settings, sink, diagnostics);
      }
      converting->read_from(read);
      converting->finish();
    }
    if (romanised())
      warn_of_script(~0ULL, ~0ULL);
    if (chosen_.unicode && !tibetan.found() && tibetan.holds_text() && !chosen_.quiet) {
      const std::lock_guard<std::mutex> guard(progress_.lock());
      progress_.clear();
      std::fprintf(stderr, "%s: no Tibetan script found; is it romanised text?\n", shown.c_str());
    }
    {
      const std::lock_guard<std::mutex> guard(progress_.lock());
      progress_.clear();
    }
    if (read_error != 0) {
      std::fprintf(stderr, "sylvert: %s: %s\n", shown_on_terminal(name).c_str(),
                   reason(read_error).c_str());
      trouble_ = true;
    }
    if (standard_input)
      std::clearerr(stdin);
    else
      std::fclose(input);
    if (chosen_.utf16) {
      skip_ = 2; // every later text's byte-order mark
      marked_ = true;
    }
  }

  bool romanised() const { return !chosen_.letter_code && !chosen_.unicode; }

  const settings& chosen_;
  progress_line progress_;
  output_file file_;
  std::FILE* output_ = nullptr;
  std::unique_ptr<output_writer> writer_;
  int write_error_ = 0;
  std::size_t skip_ = 0;
  bool marked_ = false; // with --to=utf16: the output begins with its byte-order mark
  unsigned long long reports_ = 0;
  bool trouble_ = false;
};

} // namespace

// Memory that runs out, or a thread that the system refuses where no fewer will do,
// ends the run with a message and status 2, not an abort; the runner, unwound, removes
// its output file and leaves the old one as it was.
int run(const settings& chosen) {
  try {
    return runner(chosen).run();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "sylvert: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sylvert: %s\n", e.what());
  }
  return 2;
}

} // namespace sylvert::command
