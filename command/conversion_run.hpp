// SPDX-License-Identifier: Apache-2.0
#pragma once
// One run of the sylvert command: every input converted in turn to one output.

#include "command/command_line.hpp"

namespace sylvert::command {

// Converts the inputs and returns the exit status: 0, or with --check 1 when a problem
// was reported, or 2 for trouble with the files or the output.
int run(const settings& chosen);

} // namespace sylvert::command
