// Why the game cannot start without a display, on Windows: there every desktop has one, so the library's
// own word is all there is.
#include <cstring>
#include <string>

#include "platform/display_reason.h"

std::string start_failure_reason(const char *library_error, int error) {
  if (library_error[0] != '\0') return library_error;
  std::string why = "the graphics library did not start and gave no reason";
  return error != 0 ? why + " (the system's last error: " + std::strerror(error) + ")" : why;
}

bool display_answers() { return true; }

// Windows keeps the desktop while the game runs and the loss is never noted, so these words are not
// shown there; the program's end asks for them only after a loss.
std::string display_loss_words() { return "the display went away; the game ends"; }
