// Why the game cannot start without a display.
#pragma once

#include <string>

// Why the library did not start: its own text, or, where it gives none, what keeps the X display away.
// Never empty.
std::string start_failure_reason(const char *library_error);
