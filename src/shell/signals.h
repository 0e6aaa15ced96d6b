// Ending on SIGTERM, SIGINT and SIGHUP.
#pragma once

// Puts the game's own handlers in place of the library's; called once the library has started. A signal
// is only noted (in quit_signal); the game ends at its next look.
void catch_quit_signals();
