// Why the game cannot start without a display, and the words for a display that went away.
#pragma once

#include <string>

// Why the library did not start: its own text, or, where it gives none, what keeps the X display away, or
// else the system's last error as the library left it (error, 0 for none). Never empty.
std::string start_failure_reason(const char *library_error, int error = 0);
// Whether the display the game would open answers now.
bool display_answers();
// The line the game ends with once its display has gone away, naming the display.
std::string display_loss_words();
