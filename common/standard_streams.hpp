// SPDX-License-Identifier: Apache-2.0
#pragma once
// What every program of the project does first: the standard streams made safe to use.

namespace sylvert::common {

// A program started with a standard stream closed would open its files on that
// descriptor, and then read its output as its input or write its text as diagnostics.
// As the classic Unix tools do, each closed one of the three is opened on /dev/null
// first, the wrong way round, so that using it still fails: reading the standard input
// gives a read error, writing the standard output a write error.
void open_standard_descriptors();

} // namespace sylvert::common
