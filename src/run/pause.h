// Pausing play: a fresh press of the pause key, or the window losing the focus, stops play; a fresh press
// starts it again.
#pragma once

#include <allegro.h>

#include <string>

constexpr const char *PAUSED_CAPTION = "PAUSED";
// The caption's second line follows the pause key: "P: play on", or the key the settings put there.
constexpr const char *PAUSE_HINT_TAIL = ": play on";
constexpr int PAUSE_PADDING_PX = 6;  // between the frame and the text, on every side
constexpr int PAUSE_BORDER_PX = 2;
constexpr int PAUSE_LINE_GAP_PX = 4;
constexpr int COL_PAUSE_BORDER = 20;  // the gold ramp, as the status bar's text
constexpr int COL_PAUSE_TITLE = 15;   // white
constexpr int COL_PAUSE_HINT = 23;
std::string pause_hint(int pause_key);
// The card's third line: the options screen opens from it in the game, and the runner draws the game's
// card. A watched replay has no options, and its card does not offer them.
constexpr const char *PAUSE_OPTIONS_HINT = "O: options";
void pause_card_offers_options(bool offers);
// The caption, centred over the playfield of bmp (a frame of SCREEN_W_PX x SCREEN_H_PX), for the pause key.
void draw_pause_caption(BITMAP *bmp, int pause_key);
// Play starts unpaused at every level start, whatever happened to the focus before.
void pause_level_start();
// One look at the pause at the top of a frame; true when the frame does not play: while paused, and at
// the looks that begin and end a pause. Beginning a pause draws PAUSED_CAPTION over the frozen picture.
bool pause_look(int pause_key);
// Whether play stands paused now.
bool play_paused();
