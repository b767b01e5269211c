// SPDX-License-Identifier: Apache-2.0
#include "command/conversion_run.hpp"

#include "command/address_space.hpp"
#include "command/first_block.hpp"
#include "command/input_files.hpp"
#include "command/progress_line.hpp"
#include "command/run_output.hpp"
#include "command/script_finder.hpp"
#include "command/terminal_text.hpp"
#include "command/tibetan_presence.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h> // pread
#include <utility>
#include <vector>

namespace sylvert::command {

namespace {

class runner {
public:
  explicit runner(const settings& chosen) : chosen_(chosen), progress_(chosen.progress) {}

  int run() {
    if (output_is_an_input(chosen_))
      return 2;
    // The inputs first: an output file is made only for a run that can read something.
    std::vector<std::FILE*> inputs;
    std::vector<bool> failed;
    for (const std::string& name : chosen_.inputs) {
      bool failure = false;
      inputs.push_back(open_input(name, true, failure));
      failed.push_back(failure);
      trouble_ = trouble_ || failure;
    }
    if (!output_.open(chosen_)) {
      close_inputs(inputs);
      return 2;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      if (!failed[i])
        convert_one(chosen_.inputs[i], std::exchange(inputs[i], nullptr));
    }
    if (output_.close(chosen_, trouble_))
      return 2;
    return (chosen_.check && reports_ > 0) || open_spans_ ? 1 : 0;
  }

private:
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

  // Converts an input, opened before, or nullptr for one to open now.
  void convert_one(const std::string& name, std::FILE* input) {
    const bool standard_input = name == "-";
    // The name as reports and the progress line show it.
    const std::string shown = standard_input ? "<stdin>" : shown_on_terminal(name);
    bool failed = false;
    if (input == nullptr && (input = open_input(name, false, failed)) == nullptr) {
      trouble_ = trouble_ || failed;
      return;
    }
    if (chosen_.document) {
      convert_document_input(name, shown, input);
      return;
    }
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
    settings.reports = chosen_.reports_in_text ? report_mode::inline_ : report_mode::none;
    settings.threads = large && romanised() ? 2 : 1;
    settings.ewts = chosen_.ewts;
    settings.normalize = chosen_.normalize;
    // Lines on several threads: as asked with -j, or by default for a large file on as
    // many threads as the machine has cores, up to 8 (each takes some 3.5 MiB).
    unsigned jobs = chosen_.jobs;
    if (jobs == 0)
      jobs = large ? std::clamp(std::thread::hardware_concurrency(), 1u, 8u) : 1;
    jobs = threads_that_fit(jobs);

    script_finder script;
    tibetan_presence tibetan; // for the way back
    first_block first;        // for the way forward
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
    const output_sink output = [&](std::string_view bytes) { output_.write(bytes); };
    // With --check, a rejected syllable's report suggests spellings: a regular file is read
    // again around a report, so a clean text costs nothing; another input's last bytes are
    // kept as they are read, as many as the conversion on jobs threads reads ahead.
    suggestion_notes notes(true, jobs);
    if (const off_t start = noting() && S_ISREG(info.st_mode) ? ftello(input) : -1; start >= 0)
      notes.read_again_by(
          [fd = fileno(input), start](std::uint64_t at, char* out, std::size_t size) {
            const ssize_t got = pread(fd, out, size, start + static_cast<off_t>(at));
            return got > 0 ? static_cast<std::size_t>(got) : std::size_t{0};
          });
    const diagnostic_sink diagnostics = [&](const diagnostic& d) {
      if (romanised())
        warn_of_script(d.line, d.column);
      if (!chosen_.sanskrit_reports && d.kind == diagnostic_kind::sanskrit)
        return;
      if (noting())
        report(shown, d.line, d.column, notes.with_suggestions(d));
      else
        report(shown, d.line, d.column, d.message);
    };
    int read_error = 0;
    const auto read = [&](char* buffer, std::size_t capacity) -> std::size_t {
      if (read_error != 0 || std::feof(input))
        return 0;
      const std::size_t got = std::fread(buffer, 1, capacity, input);
      if (got < capacity && std::ferror(input))
        read_error = errno != 0 ? errno : EIO;
      if (romanised())
        script.look(buffer, got);
      if (noting())
        notes.look({buffer, got});
      if (chosen_.unicode)
        tibetan.look(buffer, got);
      else
        first.look(buffer, got);
      progress_.advance(got);
      return got;
    };
    progress_.start(shown, S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0);
    if (jobs > 1) {
      // Parts of the input on jobs threads, each part's output handed to the writer whole,
      // with no copy; the writer gives back the room of one written before.
      const part_sink whole = [this](std::string& bytes, std::size_t from) {
        output_.take(bytes, from);
      };
      // With --check the text goes nowhere: only the reports are kept.
      convert_in_parts(parallel_kind_of(), read, output_.writes() ? whole : part_sink{},
                       diagnostics, settings, jobs);
    } else {
      output_sink sink = output;
      if (!chosen_.unicode && (settings.format == output_format::utf8_lf ||
                               settings.format == output_format::utf8_crlf)) {
        // The converter's UTF-16, encoded as UTF-8 by the writer: the same bytes, and the
        // converting thread, which sets the pace, is spared the encoding.
        const bool lf = settings.format == output_format::utf8_lf;
        settings.format = output_format::utf16le;
        output_.skip_mark();
        sink = [this, lf](std::string_view bytes) { output_.write_as_utf8(bytes, lf); };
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
    if (!chosen_.unicode && !chosen_.quiet && (first.binary() || first.mostly_tibetan())) {
      const std::lock_guard<std::mutex> guard(progress_.lock());
      progress_.clear();
      if (first.binary())
        std::fprintf(stderr, "%s: %s\n", shown.c_str(), first_block::binary_hint);
      if (first.mostly_tibetan())
        std::fprintf(stderr, "%s: %s\n", shown.c_str(), first_block::tibetan_hint);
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
    if (chosen_.utf16)
      output_.skip_mark(); // every later text's byte-order mark
  }

  // A document, read whole: its markup is read before anything is written, so that a
  // malformed one writes nothing.
  void convert_document_input(const std::string& name, const std::string& shown, std::FILE* input) {
    std::string text;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, input)) > 0)
      text.append(buffer, got);
    const int read_error = std::ferror(input) ? (errno != 0 ? errno : EIO) : 0;
    if (name == "-")
      std::clearerr(stdin);
    else
      std::fclose(input);
    if (read_error != 0) {
      std::fprintf(stderr, "sylvert: %s: %s\n", shown_on_terminal(name).c_str(),
                   reason(read_error).c_str());
      trouble_ = true;
      return;
    }
    options settings;
    settings.reports = chosen_.reports_in_text ? report_mode::inline_ : report_mode::none;
    settings.ewts = chosen_.ewts;
    settings.normalize = chosen_.normalize;
    document_options marked = chosen_.marked;
    marked.suggest = chosen_.check;
    const document_result converted = convert_document(text, marked, settings);
    for (const diagnostic_record& d : converted.diagnostics)
      report(shown, d.line, d.column, d.message);
    // A fault of the markup is said even with --quiet: it concerns the whole document.
    for (const document_fault& fault : converted.faults) {
      std::fprintf(
          stderr, "%s:%llu:%llu: %s\n", shown.c_str(), static_cast<unsigned long long>(fault.line),
          static_cast<unsigned long long>(fault.column), shown_on_terminal(fault.message).c_str());
      (fault.fatal ? trouble_ : open_spans_) = true;
    }
    if (output_.writes())
      output_.write(converted.text);
  }

  bool romanised() const { return !chosen_.letter_code && !chosen_.unicode; }
  // With --check, the report of a rejected syllable suggests spellings.
  bool noting() const { return chosen_.check && romanised(); }

  parallel_kind parallel_kind_of() const {
    return chosen_.unicode       ? parallel_kind::reverse
           : chosen_.letter_code ? parallel_kind::converter
                                 : parallel_kind::pipeline;
  }

  const settings& chosen_;
  progress_line progress_;
  run_output output_;
  unsigned long long reports_ = 0;
  bool trouble_ = false;
  bool open_spans_ = false; // a document's span was left open, its text copied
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
