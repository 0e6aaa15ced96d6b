// Getting the finished picture onto the screen.
#include <allegro.h>

#include "render/render.h"

void show_frame() { blit(buff, screen, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX); }
