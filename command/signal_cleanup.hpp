// SPDX-License-Identifier: Apache-2.0
#pragma once
// A file that the command has made and that must not outlive a run that ends by a signal:
// on SIGINT, SIGTERM, SIGHUP or any other signal whose default ends the process, but those
// of a crash, it is removed, and the command then dies by that signal, so
// that the shell sees the same end as without the handler. A signal that the command's
// parent made it ignore stays ignored. SIGKILL cannot be caught: it leaves the file.

#include <csignal>

namespace sylvert::command {

// The signals above, held back while the caller makes or removes the file and arms or
// disarms its removal, so that no signal comes between the two.
class held_signals {
public:
  held_signals();
  ~held_signals();
  held_signals(const held_signals&) = delete;
  held_signals& operator=(const held_signals&) = delete;

private:
  sigset_t before_;
};

// Removes path, which must stay valid until disarmed, if one of the signals ends the run.
void remove_on_signal(const char* path);
// Nothing is removed any more.
void disarm_removal();

} // namespace sylvert::command
