// Writing 8-bit palette PNG pictures: frames to look at without a window, and the desktop icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/png.h"

// The picture as png_bytes makes it, written to path as a regular file; false when the file cannot be
// written.
bool write_png(const std::string &path, int width, int height, const std::vector<uint8_t> &pixels,
               const std::vector<rgb_colour> &palette, int transparent = NO_TRANSPARENT);
