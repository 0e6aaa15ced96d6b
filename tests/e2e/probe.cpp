// Tells the end-to-end tests what the game draws with: the datafile's palette and the library font.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "datafile/datafile.h"

static constexpr int FIRST_CHAR = 32;
static constexpr int LAST_CHAR = 126;
static constexpr int GLYPH_PX = 8;  // the library's default font is 8 x 8
static constexpr int INK = 1;

// Prints "palette I R G B" with the 6-bit components of every entry, "rgb I R G B" with its colour on
// the screen, then "glyph C ROW..." with each row of a character's 8 x 8 cell as a string of '#' for
// ink and '.' for background.
int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATAFILE\n", argv[0]);
    return 2;
  }
  install_allegro(SYSTEM_NONE, &errno, atexit);
  set_color_depth(8);
  const char *problem;
  DATAFILE *d = load_game_datafile(argv[1], &problem);
  if (d == nullptr) {
    std::fprintf(stderr, "%s\n", problem);
    return 1;
  }
  const RGB *pal = (const RGB *)d[OBJ_PALETTE].dat;
  for (int i = 0; i < PAL_SIZE; i++) std::printf("palette %d %d %d %d\n", i, pal[i].r, pal[i].g, pal[i].b);
  // "rgb I R G B": each entry as the library colours it for a screen of the desktop's 32 bits, which is
  // what the game's window shows.
  set_palette(pal);
  BITMAP *indices = create_bitmap_ex(8, PAL_SIZE, 1);
  BITMAP *coloured = create_bitmap_ex(32, PAL_SIZE, 1);
  for (int i = 0; i < PAL_SIZE; i++) putpixel(indices, i, 0, i);
  blit(indices, coloured, 0, 0, 0, 0, PAL_SIZE, 1);
  for (int i = 0; i < PAL_SIZE; i++) {
    int c = getpixel(coloured, i, 0);
    std::printf("rgb %d %d %d %d\n", i, getr32(c), getg32(c), getb32(c));
  }
  destroy_bitmap(coloured);
  destroy_bitmap(indices);
  BITMAP *cell = create_bitmap(GLYPH_PX, GLYPH_PX);
  for (int c = FIRST_CHAR; c <= LAST_CHAR; c++) {
    char text[2] = {(char)c, '\0'};
    clear_to_color(cell, 0);
    textout_ex(cell, font, text, 0, 0, INK, 0);
    std::printf("glyph %d", c);
    for (int y = 0; y < GLYPH_PX; y++) {
      std::printf(" ");
      for (int x = 0; x < GLYPH_PX; x++) std::printf("%c", getpixel(cell, x, y) == INK ? '#' : '.');
    }
    std::printf("\n");
  }
  destroy_bitmap(cell);
  unload_datafile(d);
  return 0;
}
