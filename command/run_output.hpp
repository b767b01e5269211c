// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one output of a run of the sylvert command: the standard output or a file that takes
// the place of the old one only after a run with no trouble, written through the output
// writer, with one byte-order mark for the whole run in UTF-16. With --check there is none.

#include "command/command_line.hpp"
#include "command/output_file.hpp"
#include "command/output_writer.hpp"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace sylvert::command {

class run_output {
public:
  // Opens the output; false after a failure, said on the error stream.
  bool open(const settings& chosen);
  // Writes what is left and, for a file, puts it in place of the old one, or with trouble
  // leaves the old one as it was; returns whether there was trouble, said.
  bool close(const settings& chosen, bool trouble);

  // Whether anything is written (not with --check).
  bool writes() const { return file_stream_ != nullptr; }
  // The next bytes still to be left out: the byte-order mark of the next text, in UTF-16
  // after the first text, or in UTF-8 made from the converter's UTF-16.
  void skip_mark() { skip_ = 2; }

  void write(std::string_view bytes);
  // A part's output from `from` on, handed to the writer whole, with no copy; bytes is left
  // with the room of a string written before, for the next part.
  void take(std::string& bytes, std::size_t from);
  // The converter's UTF-16LE, encoded as UTF-8 on the writer's thread.
  void write_as_utf8(std::string_view utf16le, bool lf);

private:
  std::string_view without_mark(std::string_view bytes);

  output_file file_;
  std::FILE* file_stream_ = nullptr;
  std::unique_ptr<output_writer> writer_;
  std::size_t skip_ = 0;
};

} // namespace sylvert::command
