// The datafile built from the art, and the check that keeps a wrong datafile from reaching play.
#include <cstdlib>
#include <string>
#include <vector>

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

}  // namespace
