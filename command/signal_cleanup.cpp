// SPDX-License-Identifier: Apache-2.0
#include "command/signal_cleanup.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace sylvert::command {

namespace {

// Every signal whose default ends the process, but those of a crash: those a user or a
// shell sends, a closed pipe of the error stream, a file size or processor time limit
// (ulimit -f, -t), an alarm.
constexpr int handled[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                           SIGXFSZ, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2};

std::atomic<const char*> armed{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read in a signal handler");

extern "C" void remove_and_die(int signal) {
  // Only async-signal-safe calls here. SA_RESETHAND has put the default action back, and
  // the signal, held back while the handler runs, kills the process when it returns.
  const int saved = errno;
  if (const char* path = armed.load())
    unlink(path);
  raise(signal);
  errno = saved;
}

sigset_t handled_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : handled)
    sigaddset(&set, signal);
  return set;
}

void install_once() {
  static const bool installed = [] {
    for (const int signal : handled) {
      struct sigaction now {};
      if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
        continue; // nohup, or a shell's background job: ignored it stays
      struct sigaction action {};
      action.sa_handler = remove_and_die;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      sigaction(signal, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

} // namespace

held_signals::held_signals() {
  const sigset_t set = handled_set();
  pthread_sigmask(SIG_BLOCK, &set, &before_);
}

held_signals::~held_signals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void remove_on_signal(const char* path) {
  install_once();
  armed.store(path);
}

void disarm_removal() { armed.store(nullptr); }

} // namespace sylvert::command
