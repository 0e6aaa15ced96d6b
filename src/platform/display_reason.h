// Why the game cannot start without a display, and the words for a display that went away.
#pragma once

#include <string>

// Why the library did not start: its own text, or, where it gives none, what keeps the X display away.
// Never empty.
std::string start_failure_reason(const char *library_error);
// The line the game ends with once its display has gone away, naming the display.
std::string display_loss_words();
