// The losing and winning screens: the look at their actions; their picture is the drawing's.
#include "run/end_screens.h"

#include "input/input.h"
#include "player/player.h"

end_choice end_screen_key() {
  if (held(ACT_QUIT) || window_closed) return END_QUIT;
  if (held(ACT_CONTINUE)) return END_CONTINUE;
  return END_WAITING;
}
