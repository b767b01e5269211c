// SPDX-License-Identifier: Apache-2.0
#pragma once
// The inputs of a run of the sylvert command: each opened in its turn or at the start,
// and an output refused that is one of them. Failures are said on the error stream as
// "sylvert: NAME: REASON".

#include "command/command_line.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace sylvert::command {

// The system's reason for a failure, as "No such file or directory".
std::string reason(int error);

// Whether the output is one of the inputs, which opening it would empty before it is read;
// if so, said.
bool output_is_an_input(const settings& chosen);

// An input opened, or nullptr: after a failure, said and marked in failed, or, when early
// is set, for an input to be opened at its turn. A FIFO is opened at its turn, where a
// writer that fills the inputs one after the other waits for it; so are the files past the
// limit of open descriptors.
std::FILE* open_input(const std::string& name, bool early, bool& failed);

void close_inputs(const std::vector<std::FILE*>& inputs);

} // namespace sylvert::command
