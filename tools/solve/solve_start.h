// The solver's start in a tool: the library without drivers, the datafile beside the program checked as
// the game checks it, and a memory screen, with the game at its program start.
#pragma once

#include <string>

// False, with the one-line message why, when the datafile cannot be used.
bool start_solver(const char *argv0, std::string &problem);
