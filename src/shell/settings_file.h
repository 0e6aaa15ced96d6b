// Writing the player's settings back: the values a player changed in the game put into keyhop.cfg, the
// file's comments, order and every line the game does not know kept as they were.
#pragma once

#include <string>
#include <vector>

// One setting as the file writes it: its name and its value's text.
struct setting_line {
  std::string name;
  std::string value;
};

// The settings text with each setting given its value. Every line that names it, in any case, keeps its
// place, its name and the blanks around its '=' and takes the new value; a setting that no line names is
// added at the end. Every other line (comments, blanks, unknown names, lines the reader refuses) and the
// lines' endings stay byte for byte.
std::string settings_text_with(const std::string &text, const std::vector<setting_line> &values);

// The file at path with the values put in as settings_text_with puts them, through a temporary file
// renamed into place; a link is followed, so that the file it points to is the one replaced, and a missing
// folder is made. A file that is there but cannot be read whole is left alone. False with why.
bool write_settings(const std::string &path, const std::vector<setting_line> &values, std::string &why);
