// Ctrl+C, Ctrl+Break and the console's close noted by the game's own handler, on Windows.
#include "platform/win32.h"
//
#include "platform/signals.h"

// The number a hang-up has on Linux: the console's close ends the game as a closed terminal does there.
static constexpr int HANG_UP = 1;
// The system ends the process this long after a close, a log-off or a shutdown unless the handler has
// returned first; the handler waits out the game's own end instead, which comes within a frame or two.
static constexpr DWORD CLOSE_GRACE_MS = 4000;

static BOOL WINAPI note_quit_request(DWORD request) {
  switch (request) {
    case CTRL_C_EVENT: quit_signal = SIGINT; return TRUE;
    case CTRL_BREAK_EVENT: quit_signal = SIGBREAK; return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      quit_signal = HANG_UP;
      Sleep(CLOSE_GRACE_MS);
      return TRUE;
    default: return FALSE;
  }
}

void catch_system_quit_requests() {
  // Started from Explorer or the Start menu, the game is alone on a console made for it, which nobody
  // reads: that window goes. Started from a console, the game keeps it for its messages and its Ctrl+C.
  DWORD on_console[2];
  if (GetConsoleProcessList(on_console, 2) == 1) FreeConsole();
  SetConsoleCtrlHandler(note_quit_request, TRUE);
}
