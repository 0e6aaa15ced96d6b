// PNG pictures of palette indices, made in memory: the screenshots and, through the tools, the runner's
// pictures, the desktop icon and the level editor's tileset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct rgb_colour {
  uint8_t r, g, b;
};

constexpr int NO_TRANSPARENT = -1;

// pixels holds width * height palette indices, row after row; palette holds 256 colours. Pixels of the
// palette index transparent, when there is one, are see-through. The PNG file's bytes; empty when libpng
// fails.
std::string png_bytes(int width, int height, const std::vector<uint8_t> &pixels,
                      const std::vector<rgb_colour> &palette, int transparent = NO_TRANSPARENT);
