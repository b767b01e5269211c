// SPDX-License-Identifier: Apache-2.0
#include "command/address_space.hpp"

#include <algorithm>
#include <cstdint>
#include <sys/resource.h>

namespace sylvert::command {

unsigned threads_that_fit(unsigned wanted) {
  constexpr std::uint64_t mib = std::uint64_t{1} << 20;
  constexpr std::uint64_t first = 64 * mib, arena = 64 * mib, spare = 8 * mib;
  rlimit limit{};
  if (wanted <= 1 || getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::max(wanted, 1u);
  // A thread's stack is as large as the stack limit (ulimit -s), or 8 MiB past none.
  rlimit stack{};
  const std::uint64_t stack_size =
      getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY ? stack.rlim_cur
                                                                              : 8 * mib;
  const std::uint64_t each = arena + stack_size + spare;
  // The first part, and one thread's share for the writing thread.
  const std::uint64_t taken = first + each;
  const std::uint64_t room = limit.rlim_cur > taken ? (limit.rlim_cur - taken) / each : 0;
  return static_cast<unsigned>(std::clamp<std::uint64_t>(room, 1, wanted));
}

} // namespace sylvert::command
