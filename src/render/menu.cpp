// A screen of settings drawn over the playfield: the options the player changes in the game.
#include <allegro.h>

#include <algorithm>
#include <string>

#include "render/draw.h"

static constexpr int MENU_BORDER_PX = 2;
static constexpr int MENU_MARGIN_PX = 4;  // between the playfield's edge and the frame
static constexpr int MENU_PADDING_PX = 6;
static constexpr int MENU_LINE_PX = 9;  // the library's 8-pixel font and a row apart
static constexpr int MENU_TITLE_GAP_PX = 4;
static constexpr int MENU_CELL_W_PX = 88;
// The colours of the pause card, which the menu opens from, and a blue bar behind the chosen value.
static constexpr int COL_MENU_BORDER = 20;
static constexpr int COL_MENU_TITLE = 15;
static constexpr int COL_MENU_LABEL = 23;
static constexpr int COL_MENU_VALUE = 15;
static constexpr int COL_MENU_CHOSEN_BAR = 49;
static constexpr int COL_MENU_NEWS = 20;

void draw_menu(BITMAP *bmp, const menu_view &view) {
  int x0 = MENU_MARGIN_PX, y0 = MENU_MARGIN_PX;
  int x1 = SCREEN_W_PX - 1 - MENU_MARGIN_PX, y1 = PLAY_H_PX - 1 - MENU_MARGIN_PX;
  rectfill(bmp, x0, y0, x1, y1, COL_MENU_BORDER);
  rectfill(bmp, x0 + MENU_BORDER_PX, y0 + MENU_BORDER_PX, x1 - MENU_BORDER_PX, y1 - MENU_BORDER_PX,
           COL_BLACK);
  int inner = MENU_BORDER_PX + MENU_PADDING_PX;
  int left = x0 + inner, right = x1 - inner;
  int cell_x[MENU_CELLS];
  for (int c = 0; c < MENU_CELLS; c++) cell_x[c] = right + 1 - (MENU_CELLS - c) * MENU_CELL_W_PX;
  int y = y0 + inner;
  textout_centre_ex(bmp, font, view.title.c_str(), SCREEN_W_PX / 2, y, COL_MENU_TITLE, -1);
  y += MENU_LINE_PX + MENU_TITLE_GAP_PX;
  bool headed = false;
  int shown = std::min((int)view.rows.size(), MENU_ROWS_MAX);
  for (int r = 0; r < shown; r++) {
    const menu_row &row = view.rows[r];
    if (!headed && !row.cells[1].empty()) {
      for (int c = 0; c < MENU_CELLS; c++)
        textout_ex(bmp, font, view.heads[c].c_str(), cell_x[c], y, COL_MENU_LABEL, -1);
      y += MENU_LINE_PX;
      headed = true;
    }
    textout_ex(bmp, font, row.label.c_str(), left, y, COL_MENU_LABEL, -1);
    for (int c = 0; c < MENU_CELLS; c++) {
      if (row.cells[c].empty()) continue;
      bool chosen = r == view.row && c == view.cell;
      if (chosen)
        rectfill(bmp, cell_x[c] - 2, y - 1, cell_x[c] + MENU_CELL_W_PX - 4, y + text_height(font),
                 COL_MENU_CHOSEN_BAR);
      textout_ex(bmp, font, row.cells[c].c_str(), cell_x[c], y,
                 chosen && view.editing ? COL_MENU_NEWS : COL_MENU_VALUE, -1);
    }
    y += MENU_LINE_PX;
  }
  int help_y = y1 - inner - text_height(font) + 1;
  textout_centre_ex(bmp, font, view.news.c_str(), SCREEN_W_PX / 2, help_y - MENU_LINE_PX - 2, COL_MENU_NEWS,
                    -1);
  textout_centre_ex(bmp, font, view.help.c_str(), SCREEN_W_PX / 2, help_y, COL_MENU_LABEL, -1);
}
