// The game's configuration with nothing read: the display's and the sound's defaults, and the keys and
// buttons of the table of the actions' facts.
#include "run/config.h"

#include "actions/actions.h"

static game_config made_default() {
  // Mended (M23): the old opening (the library's automatic choice) switches a modern monitor to a low mode
  // or shows a small picture in black and grabs the keyboard; a scaled window is the default instead.
  game_config config;
  config.display = DISPLAY_WINDOW;
  for (const action_fact &f : ACTION_FACTS) {
    config.keys[f.act] = key_code_of(f.key);
    config.pad[f.act] = f.buttons;
  }
  return config;
}

const game_config &default_config() {
  static const game_config config = made_default();
  return config;
}
