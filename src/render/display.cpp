// The display: the frame onto the screen through the platform, the one way a picture reaches it, and
// the frame bitmaps with the memory screen of the tools.
#include "render/display.h"

#include <allegro.h>

#include "platform/platform.h"
#include "render/draw.h"

void make_frame_bitmaps() {
  if (buff2 == nullptr) buff2 = create_bitmap(LAYER_W_PX, LAYER_H_PX);
  if (buff == nullptr) buff = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
}

void open_memory_screen() {
  make_frame_bitmaps();
  open_memory_display();
}

void show_frame() { the_platform().show_picture(buff); }
