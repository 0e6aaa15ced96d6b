// Pausing play: a fresh press of the pause key, or the window losing the focus, stops play; a fresh press
// starts it again.
#pragma once

#include <string>

// The caption's second line follows the pause key: "P: play on", or the key the settings put there.
constexpr const char *PAUSE_HINT_TAIL = ": play on";
std::string pause_hint(int pause_key);
// The card's third line: the options screen opens from it in the game, and the runner draws the game's
// card. A watched replay has no options, and its card does not offer them.
constexpr const char *PAUSE_OPTIONS_HINT = "O: options";
void pause_card_offers_options(bool offers);
// The card over the frame in buff: the caption, the hint of the pause key and, where offered, the options'.
void draw_pause_card(int pause_key);
// The pause card over the frame in buff, shown.
void show_paused(int pause_key);
// Play starts unpaused at every level start, whatever happened to the focus before.
void pause_level_start();
// One look at the pause at the top of a frame; true when the frame does not play: while paused, and at
// the looks that begin and end a pause. Beginning a pause draws PAUSED_CAPTION over the frozen picture.
bool pause_look(int pause_key);
// Whether play stands paused now.
bool play_paused();
