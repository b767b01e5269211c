// SPDX-License-Identifier: Apache-2.0
#include "command/run_output.hpp"

#include "command/input_files.hpp"
#include "command/terminal_text.hpp"
#include "command/write_error.hpp"

#include <algorithm>
#include <utility>

namespace sylvert::command {

// Chooses where a run's bytes go, passes them to the writer and settles the result at the end.
// With --check or after a failed open the stream stays null, and write, take, write_as_utf8 and
// close then do nothing. The bytes of all three writing calls pass through without_mark, so a
// pending skip applies to whichever comes next.
bool run_output::open(const settings& chosen) {
  if (chosen.check)
    return true; // nothing is written
  if (chosen.output.empty()) {
    file_stream_ = stdout;
  } else {
    if (const int error = file_.open(chosen.output)) {
      std::fprintf(stderr, "sylvert: %s: %s\n", shown_on_terminal(file_.failed_path()).c_str(),
                   reason(error).c_str());
      return false;
    }
    file_stream_ = file_.stream();
  }
  writer_ = std::make_unique<output_writer>(file_stream_);
  return true;
}

bool run_output::close(const settings& chosen, bool trouble) {
  if (file_stream_ == nullptr)
    return trouble;
  int write_error = writer_->finish();
  if (file_stream_ != stdout) {
    // The first error is kept: a failed close doesn't replace the write error that came before it.
    if (const int error = file_.close(); error != 0 && write_error == 0)
      write_error = error;
  }
  if (write_error != 0) {
    report_write_error(chosen.output, write_error);
    trouble = true;
  }
  if (file_stream_ == stdout)
    return trouble;
  // Decided only now, since a failed write or close also counts as trouble and must keep the old
  // file.
  if (trouble) {
    file_.discard();
  } else if (const int error = file_.replace()) {
    std::fprintf(stderr, "sylvert: %s: %s\n", shown_on_terminal(file_.failed_path()).c_str(),
                 reason(error).c_str());
    trouble = true;
  }
  return trouble;
}

std::string_view run_output::without_mark(std::string_view bytes) {
  // A block shorter than the skip uses up part of it: one byte with skip_ at 2 leaves 1 for the
  // next.
  const std::size_t skipped = std::min(skip_, bytes.size());
  skip_ -= skipped;
  return bytes.substr(skipped);
}

void run_output::write(std::string_view bytes) {
  if (file_stream_ != nullptr)
    writer_->write(without_mark(bytes));
}

void run_output::take(std::string& bytes, std::size_t from) {
  if (file_stream_ == nullptr)
    return;
  const std::string_view rest = std::string_view(bytes).substr(from);
  // The string moves whole, so a mark is passed over by offset: from 10 and a 2-byte skip give 12.
  const std::size_t skipped = from + (rest.size() - without_mark(rest).size());
  writer_->take(std::move(bytes), skipped);
  bytes = writer_->reclaim();
}

void run_output::write_as_utf8(std::string_view utf16le, bool lf) {
  if (file_stream_ != nullptr)
    writer_->write_as_utf8(without_mark(utf16le), lf);
}

} // namespace sylvert::command
