#pragma once

#include <string_view>
#include <termios.h>

// Gives a terminal back as the user had it on every way out of the program: any signal whose
// default ends the process and that can be caught (the crash signals on a stack of their own, so
// that a stack overflow is caught too), std::terminate, exit(), and a stop, after which the
// program carries on. The handlers find everything ready here and make only async-signal-safe
// calls: they work from the background, never wait for a terminal that does not read, and drop
// the keys typed ahead, so that none of them reaches the shell.
namespace restore {

// Installs the handlers, leaving alone the signals that were ignored at the start (as under
// nohup). Once a process is enough; later calls do nothing.
void install();

// From now on gives `fd` the modes `user` back, after the bytes `reset` (which must outlive the
// guard) undo whatever the program set on the screen. Replaces the terminal guarded before.
void guard(int fd, const termios& user, std::string_view reset = {});

// Gives the guarded terminal its modes back now and stops guarding it. The caller has written
// the reset bytes itself, waiting for them as the normal way out may.
void now();

}  // namespace restore
