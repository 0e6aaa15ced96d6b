// A small writer of 8-bit palette PNG pictures, so that frames can be looked at without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct rgb_colour {
  uint8_t r, g, b;
};

// pixels holds width * height palette indices, row after row; palette holds 256 colours.
// Returns false when the file cannot be written.
bool write_png(const std::string &path, int width, int height, const std::vector<uint8_t> &pixels,
               const std::vector<rgb_colour> &palette);
