// Messages that end the game: on standard output, and in the library's alert box while the window is open.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// SIGTERM, SIGINT and SIGHUP end the game with status SIGNAL_STATUS_BASE + the signal's number, at the
// next look: in the frame loop, on the end screens, in the file selector and the message box.
constexpr int SIGNAL_STATUS_BASE = 128;
// Ends the program when one of those signals has come.
void end_on_quit_signal();

// Set once the game's display is open: from then on a message that ends the game shows in the window too.
extern bool display_open;
// Ends the program with status: printed goes to standard output as it stands and, while the display is
// open, its words (or shown's, when given) appear in the library's alert box, which the player closes
// with Enter, Esc or a click.
[[noreturn]] void end_with_message(const std::string &printed, int status, const std::string &shown = "");
// text in lines of at most columns characters, cut after a '/' inside a long path; when more than
// max_lines would be needed, the longest word is shortened around "..." in its middle.
std::vector<std::string> wrap_message(const std::string &text, size_t columns, size_t max_lines);
// The text in the library's alert box, wrapped as wrap_message does, with one or two buttons (button2 may
// be null) and their keys, once no action is held; 1 or 2 for the button taken, Esc taking the last.
int ask_in_box(const std::string &text, const char *button1, const char *button2, int key1, int key2);
// Level start as the game does it: the end marker ends the program with status 0, a missing level
// file ends it with its message and status 1.
void init_level();
