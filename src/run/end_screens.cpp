// The losing and winning screens: their picture and the look at their actions.
#include "run/end_screens.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input/input.h"
#include "player/player.h"
#include "render/render.h"
#include "run/campaign.h"
#include "run/messages.h"
#include "run/progress.h"
#include "world/world.h"

static constexpr int MESSAGE_Y = 100;
static constexpr int HINT_Y = 120;

end_choice end_screen_key() {
  if (held(ACT_QUIT) || window_closed) return END_QUIT;
  if (held(ACT_CONTINUE)) return END_CONTINUE;
  return END_WAITING;
}

// Drawn in the frame bitmap, so that it reaches the screen at the picture's scale like every frame.
void draw_end_screen(const char *message) {
  clear_to_color(buff, COL_END_SCREEN);
  textout_centre_ex(buff, font, message, SCREEN_W_PX / 2, MESSAGE_Y, COL_BACKGROUND, COL_BLACK);
  textout_centre_ex(buff, font, "ESC=Quit     ENTER=Continue", SCREEN_W_PX / 2, HINT_Y, COL_BACKGROUND,
                    COL_BLACK);
}
