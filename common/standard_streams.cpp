// SPDX-License-Identifier: Apache-2.0
#include "common/standard_streams.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sylvert::common {

void open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
      if (opened != fd && opened >= 0)
        close(opened); // another thread took the descriptor; nothing to protect then
    }
  }
}

} // namespace sylvert::common
