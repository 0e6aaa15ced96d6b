// Writing 8-bit palette PNG pictures: frames to look at without a window, and the desktop icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct rgb_colour {
  uint8_t r, g, b;
};

constexpr int NO_TRANSPARENT = -1;

// pixels holds width * height palette indices, row after row; palette holds 256 colours. Pixels of the
// palette index transparent, when there is one, are see-through. Returns false when the file cannot be
// written.
bool write_png(const std::string &path, int width, int height, const std::vector<uint8_t> &pixels,
               const std::vector<rgb_colour> &palette, int transparent = NO_TRANSPARENT);
