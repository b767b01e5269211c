// SPDX-License-Identifier: Apache-2.0
// The command under limits of memory and threads: on fewer threads where more cannot be
// had, or a message and status 2 where memory runs out, never an abort; with -o, the old
// file kept when it fails.
#include "tests/support/dependency.hpp"
#include "tests/support/process.hpp"
#include "tests/support/sanitized_build.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace sylvert::testing {
namespace {

const std::string sylvert = SYLVERT;

TEST(ResourceLimits, GoOnFewerThreadsOrFailWithAMessage) {
  // A sanitized build reserves terabytes of address space for its shadow memory, which
  // ulimit -v refuses before the command starts.
  if (sanitized_build)
    GTEST_SKIP() << "a sanitized build cannot run under ulimit -v";
  if (std::system("command -v bash > /dev/null 2>&1") != 0)
    SYLVERT_SKIP_WITHOUT("bash is not installed (Debian package bash), for ulimit -u");
  temp_dir dir;
  // The limits of processes are not enforced for root: there the run is made as nobody,
  // where nobody may run the command.
  const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  const bool as_nobody =
      geteuid() == 0 && std::system((nobody + "test -x " + sylvert + " 2> /dev/null").c_str()) == 0;
  chmod(dir.path().c_str(), 0777);
  std::string text;
  while (text.size() < 6'000'000) // large enough for threads by default
    text += "bkra shis bde legs/ ka kax sangs rgyas\n";
  write_file(dir.file("in.txt"), text);
  const run_result one = run_program(sylvert, {"-q", "-j1", "in.txt"}, "", dir.path());
  ASSERT_EQ(one.status, 0);
  const struct {
    const char* limits;
    const char* options;
  } cases[] = {
      {"ulimit -v 65536", "-j16"},
      {"ulimit -v 65536", ""}, // as many threads as cores
      {"ulimit -v 1048576", "-j16"},
      {"ulimit -v 1048576", "-j16 --to=utf16"},
      {"ulimit -v 2097152; ulimit -s 1500000", "-j8"}, // a thread's stack of 1.5 GB
      {"ulimit -v 12288", "-j1"},                      // too little for anything
      {"ulimit -u 1", "-j4"},                          // no thread at all: the writer's neither
      {"ulimit -u 1", "-j1"},                          // nor the normaliser's
  };
  for (const auto& c : cases) {
    const std::string shown = std::string(c.limits) + " " + c.options;
    write_file(dir.file("out.txt"), "precious\n");
    chmod(dir.file("out.txt").c_str(), 0666);
    const std::string command =
        std::string(c.limits) + "; exec " + sylvert + " -q " + c.options + " in.txt -o out.txt";
    const run_result r = run_shell(
        (as_nobody ? nobody : "") + std::string("bash -c '") + command + "'", "", dir.path());
    ASSERT_TRUE(r.status == 0 || r.status == 2) << shown << ": " << r.status << " " << r.err;
    if (r.status == 0) {
      const std::string out = read_file(dir.file("out.txt"));
      if (std::string(c.options).find("utf16") == std::string::npos) {
        EXPECT_TRUE(out == one.out) << shown << ": not the bytes of one thread";
      }
      EXPECT_EQ(r.err, "") << shown;
    } else {
      EXPECT_EQ(r.err, "sylvert: out of memory\n") << shown;
      EXPECT_EQ(read_file(dir.file("out.txt")), "precious\n") << shown;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_EQ(entry.path().filename().string().find(".out.txt.sylvert-"), std::string::npos)
          << shown;
  }
}

} // namespace
} // namespace sylvert::testing
