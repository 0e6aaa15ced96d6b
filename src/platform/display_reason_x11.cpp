// Why the game cannot start without a display, and the words for a display that went away.
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display_reason.h"

std::string start_failure_reason(const char *library_error, int error) {
  if (library_error[0] != '\0') return library_error;
  const char *name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') return "no X display (DISPLAY is not set)";
  if (!display_answers()) return std::string("cannot open the X display \"") + name + "\"";
  std::string why = "the graphics library did not start and gave no reason, though the X display \"" +
                    std::string(name) + "\" answers";
  return error != 0 ? why + " (the system's last error: " + std::strerror(error) + ")" : why;
}

bool display_answers() {
  Display *x = XOpenDisplay(nullptr);
  if (x == nullptr) return false;
  XCloseDisplay(x);
  return true;
}

std::string display_loss_words() {
  const char *name = std::getenv("DISPLAY");
  std::string display = name != nullptr && name[0] != '\0' ? std::string(" \"") + name + "\"" : "";
  return "the X display" + display + " went away (its server ended or dropped the connection); the game ends";
}
