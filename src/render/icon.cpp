// The desktop icon: the player's first walking frame, enlarged by a whole number and centred on a
// see-through square, for the installed icons and the window's own.
#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "datafile/datafile.h"
#include "render/draw.h"

std::vector<uint8_t> icon_pixels(const DATAFILE *d, int size) {
  const BITMAP *player = (const BITMAP *)d[OBJ_PLAYER1].dat;
  int scale = std::max(1, size / std::max(player->w, player->h));
  int left = (size - player->w * scale) / 2, top = (size - player->h * scale) / 2;
  std::vector<uint8_t> pixels;
  pixels.reserve((size_t)size * size);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      int px = (x - left) / scale, py = (y - top) / scale;
      bool inside = x >= left && y >= top && px < player->w && py < player->h;
      pixels.push_back((uint8_t)(inside ? player->line[py][px] : COL_BLACK));
    }
  return pixels;
}
