// The datafile made in memory.
#include "memory_datafile.h"

#include <allegro.h>

#include "datafile/datafile.h"
#include "render/draw.h"

static constexpr int BULLET_IMAGE = 4;
// The overlay test writes 100 and 99 out as literals, so changing either colour here breaks it.
static constexpr int FIRST_COLOUR = 100;
static constexpr int MARK_COLOUR = 99;

DATAFILE *test_data() {
  static DATAFILE objects[OBJ_COUNT + 1];
  static PALETTE palette;
  static bool made = false;
  // Built on the first call; later calls return the same array, so a change a test makes persists.
  if (!made) {
    for (int i = 0; i < OBJ_COUNT; i++) {
      if (i == OBJ_PALETTE) {
        objects[i] = DATAFILE{palette, DAT_PALETTE, (long)sizeof(PALETTE), nullptr};
        continue;
      }
      int w = IMAGE_PX, h = IMAGE_PX;
      if (i == OBJ_SPIKE) w = SPIKE_IMAGE_W;
      if (i == OBJ_AMMO_ICON) w = h = AMMO_ICON_PX;
      if (i == OBJ_BULLET) w = h = BULLET_IMAGE;
      BITMAP *b = create_bitmap(w, h);
      clear_to_color(b, COL_BLACK);
      // Corners are inclusive: the 4-pixel bullet fills 1 to 2.
      rectfill(b, 1, 1, w - 2, h - 2, FIRST_COLOUR + i);
      putpixel(b, 0, 0, MARK_COLOUR);
      objects[i] = DATAFILE{b, DAT_BITMAP, (long)(w * h), nullptr};
    }
    // The extra slot holds the DAT_END entry that ends an Allegro datafile.
    objects[OBJ_COUNT] = DATAFILE{nullptr, DAT_END, 0, nullptr};
    made = true;
  }
  return objects;
}
