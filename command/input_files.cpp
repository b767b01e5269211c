// SPDX-License-Identifier: Apache-2.0
#include "command/input_files.hpp"

#include "command/terminal_text.hpp"
#include "common/file_identity.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace sylvert::command {

// Compares the output with the inputs before any is opened, then opens them; a postponed input and
// a failed one both come back as nullptr, and only the failed flag tells them apart.
std::string reason(int error) { return std::strerror(error); }

bool output_is_an_input(const settings& chosen) {
  struct stat out {};
  // With no output named, descriptor 1 is examined, so a shell's redirection onto an input is
  // caught too.
  const bool exists =
      chosen.output.empty() ? fstat(1, &out) == 0 : stat(chosen.output.c_str(), &out) == 0;
  // A terminal or /dev/null may be input and output at once, so only a regular file is compared.
  if (!exists || !S_ISREG(out.st_mode))
    return false;
  for (const std::string& name : chosen.inputs) {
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

std::FILE* open_input(const std::string& name, bool early, bool& failed) {
  if (name == "-")
    return stdin;
  struct stat info {};
  if (early && stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
    return nullptr;
  std::FILE* input = std::fopen(name.c_str(), "rb");
  // Running out of descriptors early leaves failed unset, so convert_one tries again at the
  // input's turn.
  if (input == nullptr && !(early && (errno == EMFILE || errno == ENFILE))) {
    std::fprintf(stderr, "sylvert: %s: %s\n", shown_on_terminal(name).c_str(),
                 reason(errno).c_str());
    failed = true;
  }
  return input;
}

void close_inputs(const std::vector<std::FILE*>& inputs) {
  // stdin is skipped because open_input only lends it.
  for (std::FILE* input : inputs)
    if (input != nullptr && input != stdin)
      std::fclose(input);
}

} // namespace sylvert::command
