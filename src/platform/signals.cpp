// Ending on a signal or on the system's word to stop: the handler only notes it; the run ends at its
// next look and the program through exit, so that the library shuts down as it does on Esc. The dialogs'
// look sees a closed window too.
#include "platform/signals.h"

#include <allegro.h>

#include "platform/dialogs.h"
#include "platform/window_events.h"

volatile std::sig_atomic_t quit_signal;

static constexpr int ESC_KEYPRESS = KEY_ESC << 8 | 27;  // scancode and character, as the keyboard gives it

static void look_from_dialog() {
  // Mended (M17): closing the window went unseen in the file selector and the message boxes, which then
  // stayed open. It is taken there as Esc is: one Esc at a time in the key buffer while the close is pending.
  // A signal or the display's loss (M52) leaves the dialog the same way, and whoever opened it then ends the
  // game.
  if ((window_closed || quit_signal != 0 || display_lost != 0) && !keypressed())
    simulate_keypress(ESC_KEYPRESS);
}

void catch_quit_signals() {
  catch_system_quit_requests();
  dialog_look = look_from_dialog;
}
