// What the text parsers' targets ask of every error message, whatever the text held.
#pragma once

#include <string>

// The longest message a parser gives: its own words and a short quote of the text.
constexpr size_t MESSAGE_LIMIT = 300;

// Not empty, at most MESSAGE_LIMIT characters, printable ASCII only.
inline bool short_and_printable(const std::string &message) {
  if (message.empty() || message.size() > MESSAGE_LIMIT) return false;
  for (char c : message)
    if (c < ' ' || c >= 0x7f) return false;
  return true;
}
