// The datafile built from the art, and the check that keeps a wrong datafile from reaching play.
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "crafted_datafile.h"
#include "support.h"

namespace {

BITMAP *picture(int index) { return (BITMAP *)game_data()[index].dat; }

const RGB &colour(int index) { return ((const RGB *)game_data()[OBJ_PALETTE].dat)[index]; }

// Perceived brightness, 0 for black up to 6300 for white.
int brightness(int index) {
  const RGB &c = colour(index);
  return 30 * c.r + 59 * c.g + 11 * c.b;
}

int distance(int a, int b) {
  return std::abs(colour(a).r - colour(b).r) + std::abs(colour(a).g - colour(b).g) +
         std::abs(colour(a).b - colour(b).b);
}

bool row_painted(BITMAP *b, int y) {
  for (int x = 0; x < b->w; x++)
    if (getpixel(b, x, y) != COL_BLACK) return true;
  return false;
}

// The colour a picture uses most, the mask colour aside; the mask colour when nothing else is used.
int main_colour(BITMAP *b) {
  std::vector<int> uses(PAL_SIZE, 0);
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) uses[getpixel(b, x, y)]++;
  int best = COL_BLACK;
  for (int c = 1; c < PAL_SIZE; c++)
    if (uses[c] > uses[best] || (best == COL_BLACK && uses[c] > 0)) best = c;
  return best;
}

bool uses_colour(BITMAP *b, int c) {
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++)
      if (getpixel(b, x, y) == c) return true;
  return false;
}

// A palette colour in CIE L*a*b* (sRGB, D65 white), for distances as the eye sees them.
struct lab_colour {
  double l, a, b;
};

lab_colour lab(int index) {
  auto linear = [](int part) {
    double v = part / 63.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const RGB &c = colour(index);
  double r = linear(c.r), g = linear(c.g), b = linear(c.b);
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : t * 24389 / 3132 + 4.0 / 29; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIE 1976 colour difference: about 2 is just noticeable, 20 and more reads as another colour.
double delta_e(int a, int b) {
  lab_colour p = lab(a), q = lab(b);
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

// The colours that cover at least a tenth of a picture: what the eye takes a wall to be made of.
std::vector<int> main_colours(BITMAP *b) {
  std::vector<int> uses(PAL_SIZE, 0), main;
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) uses[getpixel(b, x, y)]++;
  for (int c = 0; c < PAL_SIZE; c++)
    if (uses[c] * 10 >= b->w * b->h) main.push_back(c);
  return main;
}

double nearest(int c, const std::vector<int> &colours) {
  double least = 1e9;
  for (int o : colours) least = std::min(least, delta_e(c, o));
  return least;
}

TEST(BuiltDatafile, HoldsEveryObjectWithItsKindAndSize) {
  DATAFILE *d = game_data();
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(datafile_problem(d), "");
  EXPECT_EQ(d[OBJ_PALETTE].type, DAT_PALETTE);
  struct {
    int index, w, h;
  } sizes[] = {{OBJ_WALL1, 16, 16},  {OBJ_EXIT, 16, 16}, {OBJ_KEY3, 16, 16},
               {OBJ_TURRET, 16, 16}, {OBJ_SPIKE, 8, 16}, {OBJ_AMMO_ICON, 7, 7}};
  for (auto s : sizes) {
    ASSERT_EQ(d[s.index].type, DAT_BITMAP) << "object " << s.index;
    EXPECT_EQ(picture(s.index)->w, s.w) << "object " << s.index;
    EXPECT_EQ(picture(s.index)->h, s.h) << "object " << s.index;
  }
}

TEST(BuiltDatafile, PaletteGivesTheGameColoursTheirRoles) {
  ASSERT_NE(game_data(), nullptr);
  EXPECT_EQ(brightness(COL_BLACK), 0);
  const int white = 255, grey = 8;  // the file selector's text and its greyed items
  EXPECT_GE(colour(white).r, 60);
  EXPECT_GE(colour(white).g, 60);
  EXPECT_GE(colour(white).b, 60);
  EXPECT_TRUE(colour(grey).r == colour(grey).g && colour(grey).g == colour(grey).b);
  // Text on its background: foreground, background, and how much brighter or darker it must be.
  struct {
    int text, ground, least;
  } readable[] = {{COL_STATUS_TEXT, COL_BLACK, 3000},
                  {255, COL_BLACK, 5000},
                  {grey, COL_BLACK, 1500},
                  {255, grey, 1500},
                  {COL_BACKGROUND, COL_END_SCREEN, 2000}};
  for (auto r : readable)
    EXPECT_GE(std::abs(brightness(r.text) - brightness(r.ground)), r.least) << r.text << " on " << r.ground;
  // The shot stands out from the sky by its hue.
  EXPECT_GE(distance(COL_SHOT, COL_BACKGROUND), 60);
}

TEST(BuiltDatafile, ShotMarkShowsOnEveryPixelOfTheIconItCrosses) {
  ASSERT_NE(game_data(), nullptr);
  BITMAP *icon = picture(OBJ_AMMO_ICON);
  // The status bar's stroke, drawn over a copy of the icon that stands at (0, 0).
  BITMAP *marked = create_bitmap_ex(8, icon->w + 1, icon->h + 1);
  clear_to_color(marked, COL_BLACK);
  blit(icon, marked, 0, 0, 0, 0, icon->w, icon->h);
  line(marked, 0, 0, icon->w, icon->h, COL_END_SCREEN);
  int crossed = 0;
  for (int y = 0; y < icon->h; y++)
    for (int x = 0; x < icon->w; x++) {
      if (getpixel(marked, x, y) != COL_END_SCREEN) continue;
      crossed++;
      EXPECT_GE(distance(COL_END_SCREEN, getpixel(icon, x, y)), 40) << "at " << x << ", " << y;
    }
  EXPECT_GE(crossed, icon->h - 1);
  destroy_bitmap(marked);
}

TEST(BuiltDatafile, KeysLieInTheirIconRowsAndMatchTheirDoors) {
  ASSERT_NE(game_data(), nullptr);
  const int icon_rows = 7;
  const int keys[] = {OBJ_KEY1, OBJ_KEY2, OBJ_KEY3}, doors[] = {OBJ_DOOR1, OBJ_DOOR2, OBJ_DOOR3};
  for (int k = 0; k < 3; k++) {
    BITMAP *b = picture(keys[k]);
    bool icon_painted = false;
    for (int y = 0; y < icon_rows; y++) icon_painted = icon_painted || row_painted(b, y);
    EXPECT_TRUE(icon_painted) << "key " << k + 1 << " shows no icon";
    for (int y = icon_rows; y < b->h; y++) EXPECT_FALSE(row_painted(b, y)) << "key " << k + 1 << " row " << y;
    int c = main_colour(b);
    for (int door = 0; door < 3; door++)
      EXPECT_EQ(uses_colour(picture(doors[door]), c), door == k) << "key " << k + 1 << ", door " << door + 1;
  }
}

// The spike's main colour stands apart, in hue and in brightness, from the sky and from the main colour
// of every wall it can stand beside.
TEST(BuiltDatafile, TheSpikeStandsOutAgainstTheSkyAndEveryWall) {
  ASSERT_NE(game_data(), nullptr);
  const int spike = main_colour(picture(OBJ_SPIKE));
  const struct {
    const char *what;
    int colour;
  } grounds[] = {{"the sky", COL_BACKGROUND},
                 {"brick", main_colour(picture(OBJ_WALL1))},
                 {"stone", main_colour(picture(OBJ_WALL2))},
                 {"steel", main_colour(picture(OBJ_WALL3))}};
  for (const auto &g : grounds) {
    // Of 189, summed over the palette's 6-bit red, green and blue; and of 6300.
    EXPECT_GE(distance(spike, g.colour), 50) << g.what;
    EXPECT_GE(std::abs(brightness(spike) - brightness(g.colour)), 1500) << g.what;
  }
}

// The beetle walks through brick ceilings: its main colour stands apart from brick's as the spike's does
// from every wall, and it, the red key and the red door have reds of their own, none of brick's colours.
TEST(BuiltDatafile, TheBeetleStandsOutAgainstBrickAndTheRedsAreNotBricks) {
  ASSERT_NE(game_data(), nullptr);
  BITMAP *brick = picture(OBJ_WALL1);
  const int beetle = main_colour(picture(OBJ_ENEMY2));
  for (int ground : {main_colour(brick), (int)COL_BACKGROUND}) {
    EXPECT_GE(distance(beetle, ground), 50) << ground;
    EXPECT_GE(std::abs(brightness(beetle) - brightness(ground)), 1500) << ground;
  }
  const struct {
    const char *what;
    int object;
  } reds[] = {{"the beetle", OBJ_ENEMY2}, {"the red key", OBJ_KEY3}, {"the red door", OBJ_DOOR3}};
  for (const auto &r : reds)
    for (int c = 1; c < PAL_SIZE; c++) {
      if (!uses_colour(brick, c)) continue;
      EXPECT_FALSE(uses_colour(picture(r.object), c)) << r.what << " uses brick's " << c;
    }
}

const struct {
  const char *what;
  int object;
} WALLS[] = {{"brick", OBJ_WALL1}, {"stone", OBJ_WALL2}, {"steel", OBJ_WALL3}};

// The player stands and jumps beside every wall: none of his colours is a wall's, and each lies 20 or
// more from what every wall is made of, so he never merges with the wall he touches.
TEST(BuiltDatafile, ThePlayerHasColoursOfHisOwn) {
  ASSERT_NE(game_data(), nullptr);
  for (int frame : {OBJ_PLAYER1, OBJ_PLAYER2})
    for (int c = 1; c < PAL_SIZE; c++) {
      if (!uses_colour(picture(frame), c)) continue;
      for (const auto &w : WALLS) {
        EXPECT_FALSE(uses_colour(picture(w.object), c))
            << "object " << frame << " uses " << w.what << "'s " << c;
        EXPECT_GE(nearest(c, main_colours(picture(w.object))), 20)
            << "object " << frame << ", colour " << c << ", against " << w.what;
      }
    }
}

// Turrets sit in stone and brick walls: on average over its pixels, the turret lies 15 or more from the
// nearest of the wall's colours.
TEST(BuiltDatafile, TheTurretStandsOutAgainstStoneAndBrick) {
  ASSERT_NE(game_data(), nullptr);
  BITMAP *turret = picture(OBJ_TURRET);
  for (int wall : {OBJ_WALL1, OBJ_WALL2}) {
    std::vector<int> ground = main_colours(picture(wall));
    double sum = 0;
    int painted = 0;
    for (int y = 0; y < turret->h; y++)
      for (int x = 0; x < turret->w; x++) {
        int c = getpixel(turret, x, y);
        if (c == COL_BLACK) continue;
        sum += nearest(c, ground);
        painted++;
      }
    ASSERT_GT(painted, 0);
    EXPECT_GE(sum / painted, 15) << "against object " << wall;
  }
}

TEST(BuiltDatafile, SpritesAreSeeThroughAroundTheirFigures) {
  ASSERT_NE(game_data(), nullptr);
  const int sprites[] = {OBJ_PLAYER1, OBJ_PLAYER2, OBJ_ENEMY1, OBJ_ENEMY2, OBJ_ENEMY3,
                         OBJ_TURRET,  OBJ_AMMO,    OBJ_BULLET, OBJ_SPIKE,  OBJ_KEY1};
  for (int s : sprites) {
    EXPECT_TRUE(uses_colour(picture(s), COL_BLACK)) << "object " << s << " has no see-through pixel";
    EXPECT_NE(main_colour(picture(s)), COL_BLACK) << "object " << s << " is empty";
  }
  BITMAP *one = picture(OBJ_PLAYER1), *two = picture(OBJ_PLAYER2);
  ASSERT_TRUE(one->w == two->w && one->h == two->h);
  int differing = 0;
  for (int y = 0; y < one->h; y++)
    for (int x = 0; x < one->w; x++) differing += getpixel(one, x, y) != getpixel(two, x, y);
  EXPECT_GE(differing, 8) << "the two walking frames look alike";
}

// A copy of the in-memory test datafile, cut short or with one object swapped.
std::vector<DATAFILE> test_copy(int count) {
  std::vector<DATAFILE> d(test_data(), test_data() + count);
  d.push_back(DATAFILE{nullptr, DAT_END, 0, nullptr});
  return d;
}

// A datafile cut short is named with the object the cut falls in (M8).
TEST(DatafileProblem, NamesAShortDatafile) {
  EXPECT_STREQ(datafile_problem(test_data()), "");
  EXPECT_STRNE(datafile_problem(nullptr), "");
  for (int count : {0, int(OBJ_PALETTE), OBJ_COUNT - 1}) {
    std::vector<DATAFILE> d = test_copy(count);
    std::string problem = datafile_problem(d.data());
    EXPECT_NE(problem.find(std::to_string(count) + " objects"), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos);
  }
}

TEST(DatafileProblem, NamesAnObjectOfTheWrongKindOrSize) {
  static PALETTE spare_palette;
  BITMAP *tile = create_bitmap_ex(8, 16, 16);
  BITMAP *odd = create_bitmap_ex(8, 3, 9);
  BITMAP *deep = create_bitmap_ex(32, 16, 16);
  DATAFILE as_palette{spare_palette, DAT_PALETTE, (long)sizeof(PALETTE), nullptr};
  DATAFILE as_data{spare_palette, DAT_DATA, (long)sizeof(PALETTE), nullptr};
  struct {
    int index;
    DATAFILE replacement;
    bool wrong;
  } cases[] = {
      {OBJ_PALETTE, DATAFILE{tile, DAT_BITMAP, 256, nullptr}, true},
      {OBJ_WALL2, as_palette, true},
      {OBJ_AMMO, as_data, true},
      {OBJ_SPIKE, DATAFILE{tile, DAT_BITMAP, 256, nullptr}, true},
      {OBJ_AMMO_ICON, DATAFILE{tile, DAT_BITMAP, 256, nullptr}, true},
      {OBJ_TURRET, DATAFILE{odd, DAT_BITMAP, 27, nullptr}, true},
      {OBJ_EXIT, DATAFILE{deep, DAT_BITMAP, 1024, nullptr}, true},
      {OBJ_BULLET, DATAFILE{odd, DAT_BITMAP, 27, nullptr}, false},
      {OBJ_PLAYER2, DATAFILE{odd, DAT_BITMAP, 27, nullptr}, false},
      {OBJ_UNUSED, as_data, false},
  };
  for (auto &c : cases) {
    std::vector<DATAFILE> d = test_copy(OBJ_COUNT);
    d[c.index] = c.replacement;
    std::string problem = datafile_problem(d.data());
    if (c.wrong) {
      EXPECT_NE(problem.find("object " + std::to_string(c.index) + " "), std::string::npos)
          << "object " << c.index << ": \"" << problem << "\"";
    } else {
      EXPECT_EQ(problem, "") << "object " << c.index;
    }
  }
  destroy_bitmap(tile);
  destroy_bitmap(odd);
  destroy_bitmap(deep);
}

using objects = std::vector<crafted_object>;

// The game's objects with one of them changed; index OBJ_COUNT adds a 23rd.
template <class Change>
std::string with(int index, Change change) {
  objects o = game_objects();
  if (index == OBJ_COUNT) o.push_back({(uint32_t)DAT_DATA, "", ""});
  change(o[index]);
  return datafile_bytes(o);
}

std::string with_chunk(int index, const std::string &chunk) {
  return with(index, [&](crafted_object &o) { o.chunk = chunk; });
}

std::string with_object(int index, int type, const std::string &chunk) {
  return with(index, [&](crafted_object &o) { o = {(uint32_t)type, chunk, ""}; });
}

// A datafile chunk holding a datafile of one bitmap: a nested datafile starts at its count.
std::string nested_chunk() {
  return datafile_bytes({{(uint32_t)DAT_BITMAP, bitmap_chunk(8, 16, 16), ""}}).substr(8);
}

// A font chunk that promises one range of glyphs from 32 to 0x7ffffff0.
std::string font_chunk() { return std::string("\0\0\0\1\1\0\0\0\x20\x7f\xff\xff\xf0", 13); }

std::string palette_with(int at, char part) {
  std::string p = palette_chunk();
  p[at] = part;
  return p;
}

// Datafiles written byte by byte, each broken in one field, or unusual but sound: the check refuses
// every broken one before the library's loader sees it, with one line naming the object, and loads the
// sound ones. The sanitizer build shows that nothing on the way reaches outside its memory (M9).
TEST(DatafileCheck, RefusesEveryBrokenFieldNamingTheObject) {
  const std::string path = temp_dir() + "/" + DATAFILE_NAME;
  const std::string good = datafile_bytes(game_objects());
  const int64_t ALL = 0xffffffff;
  const int64_t PAST_END = 263;  // the turret's chunk is 262 bytes and ends the file
  const char *MISSING = "Cannot find datafile";
  const std::string tile = bitmap_chunk(8, 16, 16);
  objects five = game_objects();
  five.resize(5);
  struct {
    const char *what;
    std::string bytes;
    std::string says;  // empty: loads
  } rows[] = {
      {"the game's objects", good, ""},
      {"a compiled sprite at object 9", with_object(9, DAT_C_SPRITE, tile), ""},
      {"plain data of 0 bytes at object 9", with_object(9, DAT_DATA, ""), ""},
      {"a 23rd object", with_object(OBJ_COUNT, DAT_DATA, "more"), ""},
      {"a name of 0 bytes", with(4, [](crafted_object &o) { o.name = "", o.name_size = 0; }), ""},
      {"empty file", "", MISSING},
      {"cut inside the datafile mark", good.substr(0, 6), MISSING},
      {"cut inside the count", good.substr(0, 10), "holds no count of objects"},
      {"cut in the middle", good.substr(0, good.size() / 2), "is cut short by the end of the file"},
      {"cut one byte short", good.substr(0, good.size() - 1), "object 21 is cut short"},
      {"count 0", datafile_bytes(game_objects(), 0), "0 objects, the game needs 22"},
      {"count -1", datafile_bytes(game_objects(), ALL), "says it holds 4294967295 objects"},
      {"count one past the objects", datafile_bytes(game_objects(), OBJ_COUNT + 1), "object 22 is cut short"},
      {"5 objects", datafile_bytes(five), "5 objects, the game needs 22"},
      {"type 0", with(3, [](crafted_object &o) { o.type = 0; }), "object 3 is of kind 0x00000000"},
      {"type -1", with(3, [&](crafted_object &o) { o.type = ALL; }), "object 3 is of kind 0xffffffff"},
      {"a font at object 9, glyphs 32 .. 0x7ffffff0", with_object(9, DAT_FONT, font_chunk()),
       "object 9 is of kind 'FONT'"},
      {"a nested datafile at object 9", with_object(9, DAT_FILE, nested_chunk()),
       "object 9 is a datafile inside the datafile"},
      {"chunk length 0", with(5, [](crafted_object &o) { o.size = 0; }),
       "object 5 has a chunk of 0 bytes that says it unpacks to 262"},
      {"chunk length -1", with(5, [&](crafted_object &o) { o.size = ALL; }),
       "object 5 has a chunk of 4294967295 bytes"},
      {"chunk lengths past the end", with(21, [&](crafted_object &o) { o.size = o.unpacked = PAST_END; }),
       "object 21 is cut short"},
      {"chunk packed on its own", with(5, [&](crafted_object &o) { o.unpacked = ALL; }),
       "object 5 is packed on its own"},
      {"name length -1", with(21, [&](crafted_object &o) { o.name_size = ALL; }),
       "object 21 has a property cut short"},
      {"name length past the end", with(21, [](crafted_object &o) { o.name_size = 1000; }),
       "object 21 has a property cut short"},
      {"an empty bitmap chunk", with_chunk(0, ""), "object 0 is a bitmap of 0 bytes, too short"},
      {"depth 7", with_chunk(0, bitmap_chunk(7, 16, 16)), "object 0 is a bitmap of 7-bit colour"},
      {"depth 0", with_chunk(0, bitmap_chunk(0, 16, 16)), "object 0 is a bitmap of 0-bit colour"},
      {"depth -1", with_chunk(0, bitmap_chunk(0xffff, 16, 16)), "object 0 is a bitmap of -1-bit colour"},
      {"depth 32", with_chunk(0, bitmap_chunk(32, 16, 16)), "object 0 is a bitmap of 32-bit colour"},
      {"width 0", with_chunk(0, bitmap_chunk(8, 0, 16, 256)), "object 0 is an empty bitmap, 0 x 16"},
      {"height -1", with_chunk(0, bitmap_chunk(8, 16, 0xffff, 256)),
       "object 0 is a 16 x 65535 bitmap in 262"},
      {"width past its pixels", with_chunk(0, bitmap_chunk(8, 17, 16, 256)),
       "object 0 is a 17 x 16 bitmap in 262 bytes; it needs 278"},
      {"a 65535 x 65535 bitmap", with_chunk(0, bitmap_chunk(8, 65535, 65535, 256)),
       "object 0 is a 65535 x 65535 bitmap"},
      {"a 65535 x 65535 compiled sprite at object 9",
       with_object(9, DAT_C_SPRITE, bitmap_chunk(8, 65535, 65535, 1)), "object 9 is a 65535 x 65535 bitmap"},
      {"a broken 23rd object", with_object(OBJ_COUNT, DAT_BITMAP, bitmap_chunk(7, 1, 1)),
       "object 22 is a bitmap of 7-bit colour"},
      {"a palette of 0 bytes", with_chunk(OBJ_PALETTE, ""), "object 11 is a palette of 0 bytes"},
      {"a palette of 4 bytes", with_chunk(OBJ_PALETTE, palette_chunk().substr(0, 4)),
       "object 11 is a palette of 4 bytes"},
      {"a palette of 257 colours", with_chunk(OBJ_PALETTE, palette_chunk() + palette_chunk().substr(0, 4)),
       "object 11 is a palette of 1028 bytes"},
      {"a colour part of 64", with_chunk(OBJ_PALETTE, palette_with(3 * 4 + 1, 64)),
       "object 11 holds colour 3 with a part above 63"},
      {"a bitmap where the palette belongs", with_object(OBJ_PALETTE, DAT_BITMAP, tile),
       "object 11 is not a palette"},
      {"a spike of the wrong size", with_chunk(OBJ_SPIKE, tile), "object 17 is not an 8-bit 8 x 16 bitmap"},
  };
  for (auto &row : rows) {
    SCOPED_TRACE(row.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << row.bytes;
    const char *problem = nullptr;
    DATAFILE *d = load_game_datafile(path.c_str(), &problem);
    ASSERT_NE(problem, nullptr);
    if (row.says.empty()) {
      EXPECT_NE(d, nullptr);
      EXPECT_STREQ(problem, "");
      if (d != nullptr) unload_datafile(d);
      continue;
    }
    EXPECT_EQ(d, nullptr);
    std::string said = problem;
    EXPECT_NE(said.find(row.says), std::string::npos) << said;
    std::string start = row.says == MISSING ? std::string(MISSING) + " \"" + path + "\"" : path + ": ";
    EXPECT_EQ(said.rfind(start, 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), std::string::npos) << said;
  }
}

// A folder, a pipe or a device named as the datafile is no datafile, and looking at it does not block.
TEST(DatafileCheck, SpecialFilesAreNoDatafile) {
  std::string dir = temp_dir();
  std::string pipe = dir + "/pipe.dat";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (std::string name : {dir, pipe, std::string("/dev/zero"), dir + "/missing.dat"}) {
    const char *problem = nullptr;
    EXPECT_EQ(load_game_datafile(name.c_str(), &problem), nullptr) << name;
    EXPECT_EQ(std::string(problem), "Cannot find datafile \"" + name + "\"");
  }
}

}  // namespace
