// The losing and winning screens, and moving on through a campaign.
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
static constexpr int WAIT_POLL_MS = 1;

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
  show_frame();
}

// Mended: the screens sleep between looks at the keys instead of keeping a processor busy.
static end_choice wait_end_screen() {
  clear_keybuf();
  end_choice choice;
  while ((choice = end_screen_key()) == END_WAITING) {
    end_on_quit_signal();
    rest(WAIT_POLL_MS);
    input_poll();
  }
  return choice;
}

void died() {
  draw_end_screen("YOU LOST!!!!!");
  if (wait_end_screen() == END_QUIT) std::exit(0);
}

void won() {
  draw_end_screen("YOU WIN!!!!!");
  campaign_level_won();
  if (wait_end_screen() == END_QUIT) std::exit(0);
  if (single_or_multi != MODE_CAMPAIGN) std::exit(0);
  switch (read_level_name(levels)) {
    case NEXT_OK: return;
    case NEXT_NONE: std::exit(0);
    case NEXT_TOO_LONG:
      end_with_message("\nA level name in the campaign is longer than " + std::to_string(FILENAME_SIZE - 1) +
                           " characters.  ",
                       1);
    case NEXT_ZERO_BYTE: end_with_message("\nA level name in the campaign holds a zero byte.  ", 1);
  }
}
