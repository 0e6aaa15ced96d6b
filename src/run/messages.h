// The library's alert box: the words of a message wrapped to fit it, and a question with one or two buttons.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "run/config.h"

// SIGTERM, SIGINT and SIGHUP end the game with status SIGNAL_STATUS_BASE + the signal's number, at the
// next look: in the frame loop, on the end screens, in the file selector and the message boxes.
constexpr int SIGNAL_STATUS_BASE = 128;

// Set once the game's display is open: from then on a message that ends the game shows in the window too.
extern bool display_open;
// text in lines of at most columns characters, cut after a '/' inside a long path; when more than
// max_lines would be needed, the longest word is shortened around "..." in its middle.
std::vector<std::string> wrap_message(const std::string &text, size_t columns, size_t max_lines);
// The text in the library's alert box, wrapped as wrap_message does, with one or two buttons (button2 may
// be null) and their keys, once no action is held; 1 or 2 for the button taken, Esc taking the last. A
// signal or a closed window ends the box as Esc does.
int ask_in_box(const game_config &config, const std::string &text, const char *button1, const char *button2,
               int key1, int key2);
