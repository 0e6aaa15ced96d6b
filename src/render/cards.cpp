// The pictures that stand for a whole frame or over it: the losing and winning screens, and the pause card.
#include <allegro.h>

#include <algorithm>
#include <string>

#include "render/draw.h"

static constexpr int MESSAGE_Y = 100;
static constexpr int HINT_Y = 120;

// Drawn in the frame bitmap, so that it reaches the screen at the picture's scale like every frame.
void draw_end_screen(const char *message) {
  clear_to_color(buff, COL_END_SCREEN);
  textout_centre_ex(buff, font, message, SCREEN_W_PX / 2, MESSAGE_Y, COL_BACKGROUND, COL_BLACK);
  textout_centre_ex(buff, font, "ESC=Quit     ENTER=Continue", SCREEN_W_PX / 2, HINT_Y, COL_BACKGROUND,
                    COL_BLACK);
}

// A black card with a gold frame in the middle of the frozen playfield, so the caption reads on any
// picture behind it; the status bar below stays as it was.
void draw_pause_caption(BITMAP *bmp, const std::string &hint, const char *third_line) {
  int line_h = text_height(font);
  int text_w = std::max(text_length(font, PAUSED_CAPTION), text_length(font, hint.c_str()));
  if (third_line != nullptr) text_w = std::max(text_w, text_length(font, third_line));
  int inner = PAUSE_BORDER_PX + PAUSE_PADDING_PX;
  int lines = third_line != nullptr ? 3 : 2;
  int w = text_w + 2 * inner, h = lines * line_h + (lines - 1) * PAUSE_LINE_GAP_PX + 2 * inner;
  int x = (SCREEN_W_PX - w) / 2, y = (PLAY_H_PX - h) / 2;
  rectfill(bmp, x, y, x + w - 1, y + h - 1, COL_PAUSE_BORDER);
  rectfill(bmp, x + PAUSE_BORDER_PX, y + PAUSE_BORDER_PX, x + w - 1 - PAUSE_BORDER_PX,
           y + h - 1 - PAUSE_BORDER_PX, COL_BLACK);
  textout_centre_ex(bmp, font, PAUSED_CAPTION, SCREEN_W_PX / 2, y + inner, COL_PAUSE_TITLE, -1);
  textout_centre_ex(bmp, font, hint.c_str(), SCREEN_W_PX / 2, y + inner + line_h + PAUSE_LINE_GAP_PX,
                    COL_PAUSE_HINT, -1);
  if (third_line != nullptr)
    textout_centre_ex(bmp, font, third_line, SCREEN_W_PX / 2, y + inner + 2 * (line_h + PAUSE_LINE_GAP_PX),
                      COL_PAUSE_HINT, -1);
}
