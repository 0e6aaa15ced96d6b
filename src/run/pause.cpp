// Pausing play: the pause key or the window losing the focus stops the frame until the key is pressed again.
#include "run/pause.h"

#include <string>

#include "input/input.h"
#include "player/player.h"
#include "render/display.h"
#include "render/draw.h"

static bool paused;
static bool pause_was_held;
static bool offers_options = true;

void pause_card_offers_options(bool offers) { offers_options = offers; }

void pause_level_start() {
  paused = false;
  focus_lost = 0;
  // A pause key held from before the level counts as no press.
  pause_was_held = held(ACT_PAUSE);
}

std::string pause_hint(int pause_key) { return key_label(pause_key) + PAUSE_HINT_TAIL; }

// The card over the frame in buff: the caption, the pause key's hint and, where offered, the options'.
void draw_pause_card(int pause_key) {
  draw_pause_caption(buff, pause_hint(pause_key), offers_options ? PAUSE_OPTIONS_HINT : nullptr);
}

void show_paused(int pause_key) {
  draw_pause_card(pause_key);
  show_frame();
}

// Mended (M31): there was no pause, and a window in the background played on.
bool pause_look(int pause_key) {
  bool now_held = held(ACT_PAUSE);
  bool pressed = now_held && !pause_was_held;
  pause_was_held = now_held;
  bool was_paused = paused;
  if (pressed) paused = !paused;
  // The window going to the background pauses; only the key brings play back.
  if (focus_lost != 0) {
    focus_lost = 0;
    paused = true;
  }
  if (paused && !was_paused) show_paused(pause_key);
  // The look that begins or ends a pause plays no frame either, so a pause is purely added frames.
  return paused || was_paused;
}

bool play_paused() { return paused; }
