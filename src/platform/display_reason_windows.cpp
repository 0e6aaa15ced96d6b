// Why the game cannot start without a display, on Windows: there every desktop has one, so the library's
// own word is all there is.
#include <string>

#include "platform/display_reason.h"

std::string start_failure_reason(const char *library_error) {
  if (library_error[0] != '\0') return library_error;
  return "the graphics library did not start and gave no reason";
}

// Windows keeps the desktop while the game runs and the loss is never noted, so these words are not
// shown there; the program's end asks for them only after a loss.
std::string display_loss_words() { return "the display went away; the game ends"; }
