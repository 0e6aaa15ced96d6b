// Ending on SIGTERM, SIGINT and SIGHUP, and on Windows on Ctrl+C, Ctrl+Break and the console's close.
#pragma once

#include <csignal>

// The number of the signal once one has come, else 0; the handler only notes it. On Windows Ctrl+C counts
// as SIGINT, Ctrl+Break as SIGBREAK and the console's close, the user's logging off or the system's
// shutting down as a hang-up (SIGHUP's number), so that the game ends with the same statuses.
extern volatile std::sig_atomic_t quit_signal;

// Puts the game's own handlers in place of the library's; called once the library has started. A signal
// is only noted (in quit_signal); the game ends at its next look.
void catch_quit_signals();
// The system's part of it: signals_posix.cpp or signals_windows.cpp.
void catch_system_quit_requests();
