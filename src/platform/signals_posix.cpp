// SIGTERM, SIGINT and SIGHUP noted by the game's own handler, on Linux.
#include <csignal>
#include <initializer_list>

#include "platform/signals.h"

static void note_quit_signal(int number) { quit_signal = number; }

void catch_system_quit_requests() {
  // Mended (M16): the library's own handler shut the library down inside the signal handler, which aborted
  // (status 134) whenever the signal came while the display was locked, as it mostly is at large scales,
  // and otherwise printed a line of its own. Replacing it lets the game end in its own time.
  struct sigaction action = {};
  action.sa_handler = note_quit_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
}
