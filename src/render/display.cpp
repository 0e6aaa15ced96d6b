// The frame onto the screen through the platform's window, and the memory screen of the tools.
#include <allegro.h>

#include "render/render.h"

void make_frame_bitmaps() {
  if (buff2 == nullptr) buff2 = create_bitmap(LAYER_W_PX, LAYER_H_PX);
  if (buff == nullptr) buff = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
}

void open_memory_screen() {
  make_frame_bitmaps();
  open_memory_display();
}

void show_frame() { show_picture(buff); }
