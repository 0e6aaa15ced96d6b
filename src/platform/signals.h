// Ending on SIGTERM, SIGINT and SIGHUP.
#pragma once

#include <csignal>

// The number of SIGTERM, SIGINT or SIGHUP once one has come, else 0; the handler only notes it.
extern volatile std::sig_atomic_t quit_signal;

// Puts the game's own handlers in place of the library's; called once the library has started. A signal
// is only noted (in quit_signal); the game ends at its next look.
void catch_quit_signals();
