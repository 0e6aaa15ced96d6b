// keyhop-tileset DATAFILE FOLDER: the level editor's tilesets, drawn by the game's own drawing from its
// datafile: one picture a glyph of the level text, the enemies by kind, and marks for what play hides.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "level_text.h"
#include "output.h"
#include "player/player.h"
#include "render/display.h"
#include "render/draw.h"
#include "world/world.h"
#include "write_png.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr const char *TOOL = "keyhop-tileset";
constexpr const char *USAGE =
    "usage: keyhop-tileset DATAFILE FOLDER\n"
    "  draws the level editor's tilesets from the datafile into FOLDER\n";
constexpr int PALETTE_SIZE = 256;
constexpr int SAMPLE_COL = 1;  // the cell each code is drawn in, inside the layer's margin
constexpr int SAMPLE_ROW = 1;
constexpr int COL_MARK = COL_STATUS_TEXT;  // the glyph and the dotted frame of a marked picture
constexpr int MARK_DOT_EVERY = 2;
constexpr char OTHER_MARK = '?';
constexpr const char *TILES_NAME = "keyhop-tiles";
constexpr const char *ENEMIES_NAME = "keyhop-enemies";
constexpr const char *OTHER_CODE_PICTURE = "other-code.png";

using square = std::vector<uint8_t>;  // IMAGE_PX x IMAGE_PX palette indices

std::vector<rgb_colour> palette_colours() {
  const RGB *pal = static_cast<const RGB *>(data[OBJ_PALETTE].dat);
  // The palette's 6-bit components, widened to 8 bits the way the library shows them.
  std::vector<rgb_colour> colours(PALETTE_SIZE);
  for (int i = 0; i < PALETTE_SIZE; i++)
    colours[i] = {static_cast<uint8_t>(_rgb_scale_6[pal[i].r]), static_cast<uint8_t>(_rgb_scale_6[pal[i].g]),
                  static_cast<uint8_t>(_rgb_scale_6[pal[i].b])};
  return colours;
}

square read_square(BITMAP *bmp, int left, int top) {
  square p;
  for (int y = 0; y < IMAGE_PX; y++)
    for (int x = 0; x < IMAGE_PX; x++) p.push_back(static_cast<uint8_t>(getpixel(bmp, left + x, top + y)));
  return p;
}

bool all_of_colour(const square &p, int colour) {
  for (uint8_t c : p)
    if (c != colour) return false;
  return true;
}

// The cell as the game's tile layer shows it: a grid holding only this code, drawn by draw_all.
square drawn_cell(int32_t code) {
  std::fill(std::begin(map), std::end(map), T_EMPTY);
  map[SAMPLE_ROW * MAP_W + SAMPLE_COL] = code;
  // A camera that has not moved still redraws the layer when the grid changed.
  redraw_flag = 1;
  draw_all(0, 0, 0, 0, 0, 0);
  // The layer starts one cell left of and above the camera's cell.
  return read_square(buff2, (SAMPLE_COL + 1) * TILE, (SAMPLE_ROW + 1) * TILE);
}

// What play does not show: the background, a dotted frame and the glyph that stands for it.
square marked(char glyph, int background) {
  BITMAP *bmp = create_bitmap(IMAGE_PX, IMAGE_PX);
  clear_to_color(bmp, background);
  for (int i = 0; i < IMAGE_PX; i += MARK_DOT_EVERY) {
    putpixel(bmp, i, 0, COL_MARK);
    putpixel(bmp, i, IMAGE_PX - 1, COL_MARK);
    putpixel(bmp, 0, i, COL_MARK);
    putpixel(bmp, IMAGE_PX - 1, i, COL_MARK);
  }
  char text[] = {glyph, '\0'};
  textout_centre_ex(bmp, font, text, IMAGE_PX / 2, (IMAGE_PX - text_height(font)) / 2, COL_MARK, -1);
  square p = read_square(bmp, 0, 0);
  destroy_bitmap(bmp);
  return p;
}

// The enemy of a kind as the game draws it, facing right on the mask colour.
square drawn_enemy(int kind) {
  BITMAP *bmp = create_bitmap(IMAGE_PX, IMAGE_PX);
  clear_to_color(bmp, COL_BLACK);
  draw_enemy(bmp, kind, FACING_RIGHT, 0, 0);
  square p = read_square(bmp, 0, 0);
  destroy_bitmap(bmp);
  return p;
}

// The pictures side by side in one row, as a tileset's image.
bool write_strip(const std::string &path, const std::vector<square> &tiles, int transparent) {
  int width = IMAGE_PX * static_cast<int>(tiles.size());
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * IMAGE_PX);
  for (size_t t = 0; t < tiles.size(); t++)
    for (int y = 0; y < IMAGE_PX; y++)
      for (int x = 0; x < IMAGE_PX; x++)
        pixels[static_cast<size_t>(y) * width + t * IMAGE_PX + x] = tiles[t][y * IMAGE_PX + x];
  return write_png(path, width, IMAGE_PX, pixels, palette_colours(), transparent);
}

std::string escaped(const std::string &text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

std::string hex_colour(int index) {
  rgb_colour c = palette_colours()[index];
  char text[8];
  std::snprintf(text, sizeof(text), "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

struct tile_entry {
  square image;
  std::string type;      // what the tile is, shown by the editor
  const char *property;  // the int property that carries its value, or nullptr
  int32_t value;
};

// A tileset of one image strip; an object placed with one of its tiles lies at its top-left corner.
bool write_tileset(const std::string &folder, const char *name, const std::vector<tile_entry> &tiles,
                   int transparent) {
  std::vector<square> images;
  for (const tile_entry &t : tiles) images.push_back(t.image);
  std::string png = std::string(name) + ".png";
  if (!write_strip(folder + "/" + png, images, transparent)) return false;
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<tileset version=\"1.8\" name=\"" << name << "\" tilewidth=\"" << IMAGE_PX << "\" tileheight=\""
    << IMAGE_PX << "\" tilecount=\"" << tiles.size() << "\" columns=\"" << tiles.size()
    << "\" objectalignment=\"topleft\" backgroundcolor=\"" << hex_colour(COL_BACKGROUND) << "\">\n"
    << " <image source=\"" << png << "\"";
  if (transparent != NO_TRANSPARENT) x << " trans=\"" << hex_colour(transparent).substr(1) << "\"";
  x << " width=\"" << IMAGE_PX * tiles.size() << "\" height=\"" << IMAGE_PX << "\"/>\n";
  for (size_t i = 0; i < tiles.size(); i++) {
    x << " <tile id=\"" << i << "\" type=\"" << escaped(tiles[i].type) << "\"";
    if (tiles[i].property == nullptr) {
      x << "/>\n";
      continue;
    }
    x << ">\n  <properties>\n   <property name=\"" << tiles[i].property << "\" type=\"int\" value=\""
      << tiles[i].value << "\"/>\n  </properties>\n </tile>\n";
  }
  x << "</tileset>\n";
  std::string error;
  return write_output_file(folder + "/" + name + ".tsx", x.str(), error);
}

}  // namespace

int main(int argc, char **argv) {
  int answered = answer_help_or_version(argc, argv, TOOL, USAGE);
  if (answered >= 0) return answered;
  if (argc != 3) {
    std::fputs(USAGE, stderr);
    return EXIT_USAGE;
  }
  install_allegro(SYSTEM_NONE, &errno, atexit);
  const char *problem;
  data = load_game_datafile(argv[1], &problem);
  if (data == nullptr) {
    std::fprintf(stderr, "%s\n", problem);
    return EXIT_FAILURE;
  }
  open_memory_screen();

  // Every glyph but the empty cell, which the editor leaves without a tile.
  std::vector<tile_entry> tiles;
  for (const level_glyph &g : level_glyphs()) {
    if (g.code == T_EMPTY) continue;
    square p = drawn_cell(g.code);
    if (all_of_colour(p, COL_BACKGROUND)) p = marked(g.glyph, COL_BACKGROUND);
    tiles.push_back({p, g.meaning, "code", g.code});
  }
  std::vector<tile_entry> enemies;
  for (int kind = 1;; kind++) {
    square p = drawn_enemy(kind);
    if (all_of_colour(p, COL_BLACK)) break;
    enemies.push_back({p, "enemy of kind " + std::to_string(kind), "kind", kind});
  }
  enemies.push_back({marked(OTHER_MARK, COL_BLACK), "enemy of a kind with no picture", nullptr, 0});

  std::string folder = argv[2];
  bool ok =
      write_tileset(folder, TILES_NAME, tiles, NO_TRANSPARENT) &&
      write_tileset(folder, ENEMIES_NAME, enemies, COL_BLACK) &&
      write_strip(folder + "/" + OTHER_CODE_PICTURE, {marked(OTHER_MARK, COL_BACKGROUND)}, NO_TRANSPARENT);
  if (!ok) {
    std::fprintf(stderr, "keyhop-tileset: cannot write into %s\n", folder.c_str());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
