// Builds the game's datafile from the text pictures and the palette of the art folder.
//
// mkdat ART_DIR WORK_DIR DAT_PROGRAM OUTPUT [SHEET]
//
// Each picture becomes an 8-bit BMP in WORK_DIR, the library's dat program packs them in object order,
// and the packed file is read back and compared with the pictures, so a build never ships a datafile
// that differs from its art. SHEET, when given, receives a BMP of every object drawn large, a small
// scene drawn the way the game draws it, and the palette, for looking the art over.
#include <allegro.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "files/files.h"
#include "render/draw.h"

namespace {

constexpr int ANY_SIZE = 0;
constexpr int COLOUR_MAX = 63;
constexpr int COL_GREY = 8;     // the file selector's greyed items
constexpr int COL_WHITE = 255;  // the file selector's text

struct object_art {
  const char *name;  // object name in the datafile, and (in lower case) the name of its picture
  int w, h;          // the size the game relies on, or ANY_SIZE
};

// In datafile order; the palette's entry names the palette file.
const object_art OBJECTS[OBJ_COUNT] = {
    {"AMMO", IMAGE_PX, IMAGE_PX},
    {"WALL3", IMAGE_PX, IMAGE_PX},
    {"DOOR2", IMAGE_PX, IMAGE_PX},
    {"KEY2", IMAGE_PX, IMAGE_PX},
    {"BULLET", ANY_SIZE, ANY_SIZE},
    {"WALL2", IMAGE_PX, IMAGE_PX},
    {"ENEMY1", IMAGE_PX, IMAGE_PX},
    {"ENEMY2", IMAGE_PX, IMAGE_PX},
    {"ENEMY3", IMAGE_PX, IMAGE_PX},
    {"UNUSED", ANY_SIZE, ANY_SIZE},
    {"EXIT", IMAGE_PX, IMAGE_PX},
    {"PALETTE", ANY_SIZE, ANY_SIZE},
    {"WALL1", IMAGE_PX, IMAGE_PX},
    {"DOOR3", IMAGE_PX, IMAGE_PX},
    {"KEY3", IMAGE_PX, IMAGE_PX},
    {"PLAYER1", ANY_SIZE, ANY_SIZE},
    {"PLAYER2", ANY_SIZE, ANY_SIZE},
    {"SPIKE", SPIKE_IMAGE_W, SPIKE_IMAGE_H},
    {"DOOR1", IMAGE_PX, IMAGE_PX},
    {"KEY1", IMAGE_PX, IMAGE_PX},
    {"AMMO_ICON", AMMO_ICON_PX, AMMO_ICON_PX},
    {"TURRET", IMAGE_PX, IMAGE_PX},
};

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "mkdat: %s\n", what.c_str());
  std::exit(1);
}

std::string lower(std::string s) {
  for (char &c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

std::vector<std::string> read_lines(const std::filesystem::path &path) {
  file_read read = read_regular_file(path.string(), TEXT_MAX_BYTES);
  if (read.status != READ_OK) fail(path.string() + " " + read_failure(read.status, TEXT_MAX_BYTES));
  std::istringstream in(read.bytes);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool is_note(const std::string &line) { return line.empty() || line[0] == '#'; }

// Palette lines: "INDEX R G B" or "FIRST-LAST R G B R G B", anything after the numbers a description.
void read_palette(const std::filesystem::path &path, PALETTE pal) {
  bool set[PAL_SIZE] = {};
  std::vector<std::string> lines = read_lines(path);
  for (size_t n = 0; n < lines.size(); n++) {
    if (is_note(lines[n])) continue;
    std::string where = path.filename().string() + " line " + std::to_string(n + 1);
    int first, last, c[6];
    int r1, r2;
    if (std::sscanf(lines[n].c_str(), "%d-%d %d %d %d %d %d %d", &first, &last, &c[0], &c[1], &c[2], &c[3],
                    &c[4], &c[5]) == 8) {
      r1 = first;
      r2 = last;
    } else if (std::sscanf(lines[n].c_str(), "%d %d %d %d", &first, &c[0], &c[1], &c[2]) == 4) {
      r1 = r2 = first;
      c[3] = c[0], c[4] = c[1], c[5] = c[2];
    } else {
      fail(where + ": not a colour");
    }
    if (r1 < 0 || r2 >= PAL_SIZE || r1 > r2) fail(where + ": index out of range");
    for (int v : c)
      if (v < 0 || v > COLOUR_MAX) fail(where + ": colour value out of 0..63");
    for (int i = r1; i <= r2; i++) {
      int span = r2 - r1, step = i - r1;
      auto mix = [&](int a, int b) {
        return span == 0 ? a : (a * (span - step) + b * step + span / 2) / span;
      };
      pal[i].r = (unsigned char)mix(c[0], c[3]);
      pal[i].g = (unsigned char)mix(c[1], c[4]);
      pal[i].b = (unsigned char)mix(c[2], c[5]);
      set[i] = true;
    }
  }
  for (int i = 0; i < PAL_SIZE; i++)
    if (!set[i]) fail(path.filename().string() + ": colour " + std::to_string(i) + " is not set");
}

// Legend lines: "CHARACTER INDEX".
std::map<char, int> read_legend(const std::filesystem::path &path) {
  std::map<char, int> legend;
  for (const std::string &line : read_lines(path)) {
    if (is_note(line)) continue;
    char ch;
    int index;
    if (std::sscanf(line.c_str(), " %c %d", &ch, &index) != 2 || index < 0 || index >= PAL_SIZE)
      fail("legend.txt: bad line \"" + line + "\"");
    if (legend.count(ch)) fail(std::string("legend.txt: '") + ch + "' is given twice");
    legend[ch] = index;
  }
  return legend;
}

// A picture: its rows of characters, every row as wide as the first, '#' lines being notes.
BITMAP *read_picture(const std::filesystem::path &path, const std::map<char, int> &legend) {
  std::vector<std::string> rows;
  for (const std::string &line : read_lines(path))
    if (!is_note(line)) rows.push_back(line);
  std::string name = path.filename().string();
  if (rows.empty()) fail(name + ": no picture");
  int w = (int)rows[0].size(), h = (int)rows.size();
  BITMAP *bmp = create_bitmap_ex(8, w, h);
  for (int y = 0; y < h; y++) {
    if ((int)rows[y].size() != w)
      fail(name + ": row " + std::to_string(y + 1) + " is not " + std::to_string(w) + " wide");
    for (int x = 0; x < w; x++) {
      auto it = legend.find(rows[y][x]);
      if (it == legend.end()) fail(name + ": '" + rows[y][x] + "' is not in the legend");
      putpixel(bmp, x, y, it->second);
    }
  }
  return bmp;
}

// Runs a program with its arguments, without a shell in between.
void run(const std::vector<std::string> &args, const std::string &what) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) fail("cannot start " + args[0]);
  if (pid == 0) {
    // dat reports every step on standard output; only its complaints matter to a build.
    if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    fail(args[0] + " failed " + what);
}

// dat names an object after its file, AMMO_BMP for ammo.bmp; the datafile gets the plain name.
void rename_object(const std::string &dat, const std::string &output, const std::string &name) {
  run({dat, "-n0", "-s1", output, name + "_BMP", "NAME=" + name}, "naming " + name);
}

void add_to_datafile(const std::string &dat, const std::string &output, const std::vector<std::string> &files,
                     bool palette) {
  // -n0 keeps the order of adding, which is the order the game addresses the objects by; -s1 drops
  // the grabber's notes of where and when each file came from.
  std::vector<std::string> args = {dat, "-a", "-n0", "-s1"};
  if (palette) {
    args.insert(args.end(), {"-t", "PAL"});
  } else {
    args.insert(args.end(), {"-t", "BMP", "-bpp", "8"});
  }
  args.push_back(output);
  args.insert(args.end(), files.begin(), files.end());
  run(args, palette ? "adding the palette" : "adding " + files.front() + " and what follows it");
}

// The datafile's bytes as they are read after the packfile's magic, read once as the game reads them.
std::string read_packfile(const std::string &path) {
  datafile_image image = read_datafile_image(path.c_str(), GRAPHICS_DATAFILE_MAX_BYTES);
  if (image.status != READ_OK) fail("cannot read back " + path);
  return image.unpacked;
}

uint32_t big_endian(const std::string &b, size_t at, const std::string &path) {
  big_endian_reader r{b, at, b.size()};
  uint32_t value;
  if (!r.number(4, value)) fail(path + " is cut short at byte " + std::to_string(at));
  return value;
}

// dat stores each palette colour in four bytes and fills the fourth from memory it never sets, so two
// builds of the same art differed there. The game reads only the first three; the fourth becomes 0.
void clear_palette_fillers(const std::string &path) {
  std::string b = read_packfile(path);
  constexpr size_t ID = 4, HEADER = 3 * ID;  // an object: its type, its stored size and its full size
  if (big_endian(b, 0, path) != (uint32_t)DAT_MAGIC) fail(path + " is not a datafile");
  uint32_t objects = big_endian(b, ID, path);
  size_t at = 2 * ID;
  for (uint32_t n = 0; n < objects;) {
    uint32_t type = big_endian(b, at, path);
    uint32_t size = big_endian(b, at + (type == (uint32_t)DAT_PROPERTY ? 2 * ID : ID), path);
    if (type == (uint32_t)DAT_PROPERTY) {  // "prop", the property's own type, its size, its text
      at += HEADER + size;
      continue;
    }
    if (type == (uint32_t)DAT_FILE) fail(path + ": a nested datafile, which the game never holds");
    if (big_endian(b, at + 2 * ID, path) != size)
      fail(path + ": a compressed object, which dat was not asked for");
    if (at + HEADER + size > b.size()) fail(path + " is cut short in object " + std::to_string(n));
    if (type == (uint32_t)DAT_PALETTE)
      for (size_t c = 3; c < size; c += 4) b[at + HEADER + c] = 0;
    at += HEADER + size;
    n++;
  }
  PACKFILE *f = pack_fopen(path.c_str(), F_WRITE_NOPACK);
  if (!f || pack_fwrite(b.data(), (long)b.size(), f) != (long)b.size() || pack_fclose(f) != 0)
    fail("cannot write " + path);
}

bool same_pixels(BITMAP *a, BITMAP *b) {
  if (a->w != b->w || a->h != b->h || bitmap_color_depth(b) != 8) return false;
  for (int y = 0; y < a->h; y++)
    for (int x = 0; x < a->w; x++)
      if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
  return true;
}

void check_packed(const std::string &output, BITMAP *const made[OBJ_COUNT], const PALETTE pal) {
  const char *problem;
  DATAFILE *d = load_game_datafile(output.c_str(), &problem);
  if (!d) fail(problem);
  for (int i = 0; i < OBJ_COUNT; i++) {
    std::string what = output + ": object " + std::to_string(i) + " (" + OBJECTS[i].name + ")";
    if (d[i].type == DAT_END) fail(what + " is missing");
    if (i == OBJ_PALETTE) {
      const RGB *got = (const RGB *)d[i].dat;
      for (int c = 0; c < PAL_SIZE; c++)
        if (d[i].type != DAT_PALETTE || got[c].r != pal[c].r || got[c].g != pal[c].g || got[c].b != pal[c].b)
          fail(what + " is not the palette");
    } else if (d[i].type != DAT_BITMAP || !same_pixels(made[i], (BITMAP *)d[i].dat)) {
      fail(what + " differs from its picture");
    }
  }
  unload_datafile(d);
}

// The contact sheet: every object four times its size, a scene at twice, and the palette.
constexpr int SHEET_SCALE = 4;
constexpr int SHEET_CELL_W = 100;
constexpr int SHEET_CELL_H = 86;
constexpr int SHEET_COLUMNS = 8;
constexpr int SHEET_LABEL_H = 10;
constexpr int SCENE_COLS = 20;
constexpr int SCENE_ROWS = 5;
constexpr int SCENE_SCALE = 2;
constexpr int STATUS_H = 8;
constexpr int SWATCH = 12;
constexpr int SWATCHES_PER_ROW = 32;
constexpr int MARGIN = 8;
constexpr int SHEET_PAD = 2;

bool is_opaque_tile(int i) { return i == OBJ_WALL1 || i == OBJ_WALL2 || i == OBJ_WALL3 || i == OBJ_EXIT; }

// A piece of a level with every kind of object, drawn the way the game draws it: the tiles column by
// column, a key 4 pixels down so the cell below covers its lowest rows; then the sprites; then a
// status bar, and text in the colours of the end screens and the file selector.
// clang-format off
const char *const SCENE_TILES[SCENE_ROWS] = {
    "2T..........t.......",
    "2...ab.....1........",
    "2...33..............",
    "2.......c*...ABC..x.",
    "11111112222222333333",
};
// clang-format on
constexpr int KEY_DROP_PX = 4;
constexpr int ICON_ROWS = 7;

struct scene_sprite {
  int object, x, y;
  bool mirrored;
};
const scene_sprite SCENE_SPRITES[] = {
    {OBJ_PLAYER1, 32, 49, false}, {OBJ_PLAYER2, 100, 49, true}, {OBJ_ENEMY1, 112, 32, false},
    {OBJ_ENEMY2, 176, 48, true},  {OBJ_ENEMY3, 256, 32, false}, {OBJ_BULLET, 48, 6, false},
};
struct scene_spike {
  int x, y, height;
};
const scene_spike SCENE_SPIKES[] = {{160, 48, 0}, {168, 48, 8}};
constexpr int SHOT_X = 54, SHOT_Y = 55, SHOT_TRAIL_PX = 2;

struct status_text {
  const char *text;
  int x, colour, ground;
};
const status_text STATUS_TEXTS[] = {
    {"health=3", 0, COL_STATUS_TEXT, COL_BLACK},
    {"=5", 140, COL_STATUS_TEXT, COL_BLACK},
    {"Enter", 212, COL_BACKGROUND, COL_END_SCREEN},
    {"a.maz", 270, COL_WHITE, COL_BLACK},
    {"b", 312, COL_GREY, COL_BLACK},
};
struct status_icon {
  int object, x;
};
const status_icon STATUS_ICONS[] = {
    {OBJ_KEY1, 70}, {OBJ_KEY3, 90}, {OBJ_KEY2, 110}, {OBJ_AMMO_ICON, 130}, {OBJ_AMMO_ICON, 190}};
constexpr int MARKED_ICON_X = 190;
constexpr int END_SCREEN_X = 210, END_SCREEN_W = 56;

int tile_object(char c) {
  switch (c) {
    case '1': return OBJ_WALL1;
    case '2': return OBJ_WALL2;
    case '3': return OBJ_WALL3;
    case 'x': return OBJ_EXIT;
    case 'T':
    case 't': return OBJ_TURRET;
    case 'a': return OBJ_KEY1;
    case 'b': return OBJ_KEY2;
    case 'c': return OBJ_KEY3;
    case 'A': return OBJ_DOOR1;
    case 'B': return OBJ_DOOR2;
    case 'C': return OBJ_DOOR3;
    case '*': return OBJ_AMMO;
    default: return -1;
  }
}

BITMAP *draw_scene(BITMAP *const m[OBJ_COUNT]) {
  BITMAP *s = create_bitmap_ex(8, SCENE_COLS * IMAGE_PX, SCENE_ROWS * IMAGE_PX + STATUS_H);
  clear_to_color(s, COL_BACKGROUND);
  for (int c = 0; c < SCENE_COLS; c++)
    for (int r = 0; r < SCENE_ROWS; r++) {
      char code = SCENE_TILES[r][c];
      int o = tile_object(code), x = c * IMAGE_PX, y = r * IMAGE_PX;
      if (o < 0) continue;
      if (is_opaque_tile(o)) {
        blit(m[o], s, 0, 0, x, y, IMAGE_PX, IMAGE_PX);
      } else if (code == 't') {
        draw_sprite_h_flip(s, m[o], x, y);
      } else {
        bool key = o == OBJ_KEY1 || o == OBJ_KEY2 || o == OBJ_KEY3;
        masked_blit(m[o], s, 0, 0, x, key ? y + KEY_DROP_PX : y, IMAGE_PX, IMAGE_PX);
      }
    }
  for (const scene_spike &k : SCENE_SPIKES)
    masked_blit(m[OBJ_SPIKE], s, 0, 0, k.x, k.y + k.height, SPIKE_IMAGE_W, IMAGE_PX - k.height);
  for (const scene_sprite &p : SCENE_SPRITES) {
    if (p.mirrored) {
      draw_sprite_h_flip(s, m[p.object], p.x, p.y);
    } else {
      draw_sprite(s, m[p.object], p.x, p.y);
    }
  }
  line(s, SHOT_X, SHOT_Y, SHOT_X - SHOT_TRAIL_PX, SHOT_Y, COL_SHOT);

  const int bar = SCENE_ROWS * IMAGE_PX, top = bar + 1;
  rectfill(s, 0, bar, s->w - 1, s->h - 1, COL_BLACK);
  rectfill(s, END_SCREEN_X, bar, END_SCREEN_X + END_SCREEN_W - 1, s->h - 1, COL_END_SCREEN);
  for (const status_text &t : STATUS_TEXTS) textout_ex(s, font, t.text, t.x, top, t.colour, t.ground);
  for (const status_icon &i : STATUS_ICONS)
    blit(m[i.object], s, 0, 0, i.x, top, i.object == OBJ_AMMO_ICON ? AMMO_ICON_PX : IMAGE_PX, ICON_ROWS);
  line(s, MARKED_ICON_X, top, MARKED_ICON_X + AMMO_ICON_PX, top + AMMO_ICON_PX - 1, COL_END_SCREEN);
  return s;
}

void write_sheet(const std::string &path, BITMAP *const made[OBJ_COUNT], const PALETTE pal) {
  BITMAP *scene = draw_scene(made);
  const int grid_rows = (OBJ_COUNT + SHEET_COLUMNS - 1) / SHEET_COLUMNS;
  const int scene_top = grid_rows * SHEET_CELL_H + MARGIN;
  const int swatch_top = scene_top + scene->h * SCENE_SCALE + MARGIN;
  const int w = std::max(SHEET_COLUMNS * SHEET_CELL_W, scene->w * SCENE_SCALE);
  const int h = swatch_top + (PAL_SIZE / SWATCHES_PER_ROW) * SWATCH;
  BITMAP *sheet = create_bitmap_ex(8, w, h);
  clear_to_color(sheet, COL_BLACK);
  for (int i = 0; i < OBJ_COUNT; i++) {
    int x = (i % SHEET_COLUMNS) * SHEET_CELL_W, y = (i / SHEET_COLUMNS) * SHEET_CELL_H;
    textout_ex(sheet, font, (std::to_string(i) + " " + OBJECTS[i].name).c_str(), x + SHEET_PAD, y + 1,
               COL_WHITE, -1);
    if (i == OBJ_PALETTE) continue;
    BITMAP *b = made[i];
    int bw = b->w * SHEET_SCALE, bh = b->h * SHEET_SCALE;
    int top = y + SHEET_LABEL_H;
    rectfill(sheet, x + SHEET_PAD, top, x + SHEET_PAD + IMAGE_PX * SHEET_SCALE - 1,
             top + IMAGE_PX * SHEET_SCALE - 1, COL_BACKGROUND);
    if (is_opaque_tile(i)) {
      stretch_blit(b, sheet, 0, 0, b->w, b->h, x + SHEET_PAD, top, bw, bh);
    } else {
      masked_stretch_blit(b, sheet, 0, 0, b->w, b->h, x + SHEET_PAD, top, bw, bh);
    }
  }
  stretch_blit(scene, sheet, 0, 0, scene->w, scene->h, 0, scene_top, scene->w * SCENE_SCALE,
               scene->h * SCENE_SCALE);
  for (int c = 0; c < PAL_SIZE; c++) {
    int x = (c % SWATCHES_PER_ROW) * SWATCH, y = swatch_top + (c / SWATCHES_PER_ROW) * SWATCH;
    rectfill(sheet, x, y, x + SWATCH - 2, y + SWATCH - 2, c);
  }
  if (save_bitmap(path.c_str(), sheet, pal) != 0) fail("cannot write " + path);
  destroy_bitmap(sheet);
  destroy_bitmap(scene);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 5 && argc != 6) fail("usage: mkdat ART_DIR WORK_DIR DAT_PROGRAM OUTPUT [SHEET]");
  const std::filesystem::path art = argv[1], work = argv[2];
  const std::string dat = argv[3], output = argv[4];
  install_allegro(SYSTEM_NONE, &errno, atexit);
  set_color_conversion(COLORCONV_NONE);

  PALETTE pal;
  read_palette(art / "palette.txt", pal);
  std::map<char, int> legend = read_legend(art / "legend.txt");
  std::filesystem::create_directories(work);

  BITMAP *made[OBJ_COUNT] = {};
  std::string files[OBJ_COUNT];
  for (int i = 0; i < OBJ_COUNT; i++) {
    const object_art &o = OBJECTS[i];
    std::string file = (work / (lower(o.name) + ".bmp")).string();
    if (i == OBJ_PALETTE) {
      // The palette travels in a one-pixel picture, from which dat takes only the colours.
      made[i] = create_bitmap_ex(8, 1, 1);
      clear_to_color(made[i], COL_BLACK);
    } else {
      made[i] = read_picture(art / (lower(o.name) + ".txt"), legend);
      if (o.w != ANY_SIZE && (made[i]->w != o.w || made[i]->h != o.h))
        fail(lower(o.name) + ".txt is " + std::to_string(made[i]->w) + " x " + std::to_string(made[i]->h) +
             ", the game needs " + std::to_string(o.w) + " x " + std::to_string(o.h));
    }
    if (save_bitmap(file.c_str(), made[i], pal) != 0) fail("cannot write " + file);
    files[i] = file;
  }

  std::filesystem::remove(output);
  std::vector<std::string> before(files, files + OBJ_PALETTE),
      after(files + OBJ_PALETTE + 1, files + OBJ_COUNT);
  add_to_datafile(dat, output, before, false);
  add_to_datafile(dat, output, {files[OBJ_PALETTE]}, true);
  add_to_datafile(dat, output, after, false);
  for (const object_art &o : OBJECTS) rename_object(dat, output, o.name);
  clear_palette_fillers(output);
  check_packed(output, made, pal);

  if (argc == 6) write_sheet(argv[5], made, pal);
  for (BITMAP *b : made) destroy_bitmap(b);
  return 0;
}
