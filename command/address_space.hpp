// SPDX-License-Identifier: Apache-2.0
#pragma once
// How many converting threads fit in the address space the process may take (ulimit -v).
// Each takes far more of it than of memory: its stack (as large as ulimit -s, 8 MiB by
// default) and the 64 MiB that glibc reserves for the arena it allocates from. Under
// `ulimit -v 1048576`, sylvert -j16 on an 8 MB text ran out of memory in every run and
// -j13 in none; at 512 MiB, -j8 and -j7; at 256 MiB, -j4 and -j3. So the threads are cut
// to the stack, the arena and 8 MiB to spare each, past the first 64 MiB and the share of
// the writing thread: a run on more threads than fit goes on fewer instead of failing.

namespace sylvert::command {

// wanted, or fewer where the limit leaves no room for them; at least 1.
unsigned threads_that_fit(unsigned wanted);

} // namespace sylvert::command
