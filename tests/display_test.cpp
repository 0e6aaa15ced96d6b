// The picture on a desktop: the scale and place chosen, the exact enlargement, the mouse through the scaling.
#include <cstring>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/clock.h"
#include "run/campaign.h"
#include "run/display_screen.h"
#include "run/end_screens.h"
#include "run/game_loop.h"
#include "run/level_start.h"
#include "run/messages.h"
#include "run/pause.h"
#include "run/progress.h"
#include "run/reset.h"
#include "shell/command_line.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "support.h"
#include "world/events.h"

// Each test gets a memory screen of the planned size; the picture goes back to the unscaled screen after.
class Display : public testing::Test {
 protected:
  void TearDown() override {
    picture = plan_display(DISPLAY_ORIGINAL, SCALE_AUTO, 0, 0);
    setup_drawing();
    if (big_screen_ != nullptr) destroy_bitmap(big_screen_);
  }
  // As the library opens it: the planned size and pixel format, cleared to colour 0.
  void open(const picture_rec &plan, int depth = PICTURE_DEPTH) {
    setup_drawing();
    if (big_screen_ != nullptr) destroy_bitmap(big_screen_);
    big_screen_ = create_bitmap_ex(depth, plan.screen_w, plan.screen_h);
    clear_to_color(big_screen_, COL_BLACK);
    screen = big_screen_;
    picture = plan;
    show_whole_picture_next();
  }
  BITMAP *big_screen_ = nullptr;
};

// The window at the largest whole scale that fits, fullscreen without a mode change, or the old opening
// (M23).
TEST_F(Display, ScaleAndPlaceForEachMode) {
  struct {
    display_mode mode;
    int scale, desktop_w, desktop_h;
    picture_rec want;
  } cases[] = {
      {DISPLAY_ORIGINAL, SCALE_AUTO, 1920, 1080, {320, 200, 1, 0, 0}},
      {DISPLAY_ORIGINAL, 4, 1920, 1080, {320, 200, 1, 0, 0}},
      // A window keeps room for its frame and the desktop's panels.
      {DISPLAY_WINDOW, SCALE_AUTO, 1920, 1080, {1280, 800, 4, 0, 0}},
      {DISPLAY_WINDOW, SCALE_AUTO, 1920, 1100, {1600, 1000, 5, 0, 0}},
      {DISPLAY_WINDOW, SCALE_AUTO, 1366, 768, {960, 600, 3, 0, 0}},
      {DISPLAY_WINDOW, SCALE_AUTO, 3840, 2160, {3200, 2000, 10, 0, 0}},
      {DISPLAY_WINDOW, SCALE_AUTO, 640, 400, {320, 200, 1, 0, 0}},
      {DISPLAY_WINDOW, SCALE_AUTO, 0, 0, {320, 200, 1, 0, 0}},
      {DISPLAY_WINDOW, 2, 1920, 1080, {640, 400, 2, 0, 0}},
      {DISPLAY_WINDOW, 7, 1920, 1080, {2240, 1400, 7, 0, 0}},
      // Fullscreen: the desktop's own size, the largest scale, centred.
      {DISPLAY_FULLSCREEN, SCALE_AUTO, 1920, 1080, {1920, 1080, 5, 160, 40}},
      {DISPLAY_FULLSCREEN, SCALE_AUTO, 1366, 768, {1366, 768, 3, 203, 84}},
      {DISPLAY_FULLSCREEN, SCALE_AUTO, 1280, 1024, {1280, 1024, 4, 0, 112}},
      {DISPLAY_FULLSCREEN, SCALE_AUTO, 2560, 1600, {2560, 1600, 8, 0, 0}},
      {DISPLAY_FULLSCREEN, 2, 1920, 1080, {1920, 1080, 2, 640, 340}},
      {DISPLAY_FULLSCREEN, 9, 1920, 1080, {1920, 1080, 5, 160, 40}},
      {DISPLAY_FULLSCREEN, SCALE_AUTO, 0, 0, {320, 200, 1, 0, 0}},
  };
  for (auto &c : cases) {
    picture_rec got = plan_display(c.mode, c.scale, c.desktop_w, c.desktop_h);
    std::string context = std::to_string(c.mode) + " scale " + std::to_string(c.scale) + " on " +
                          std::to_string(c.desktop_w) + "x" + std::to_string(c.desktop_h);
    EXPECT_EQ(got.screen_w, c.want.screen_w) << context;
    EXPECT_EQ(got.screen_h, c.want.screen_h) << context;
    EXPECT_EQ(got.scale, c.want.scale) << context;
    EXPECT_EQ(got.x, c.want.x) << context;
    EXPECT_EQ(got.y, c.want.y) << context;
  }
}

// Every screen pixel: inside the picture the frame pixel it enlarges, outside it colour 0.
static void expect_enlargement(const picture_rec &p, const std::string &context) {
  int wrong = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < p.screen_h; y++)
    for (int x = 0; x < p.screen_w; x++) {
      int px = x - p.x, py = y - p.y;
      bool inside = px >= 0 && py >= 0 && px < SCREEN_W_PX * p.scale && py < SCREEN_H_PX * p.scale;
      int want = inside ? getpixel(buff, px / p.scale, py / p.scale) : COL_BLACK;
      if (getpixel(screen, x, y) != want && wrong++ == 0) {
        first_x = x;
        first_y = y;
      }
    }
  EXPECT_EQ(wrong, 0) << context << ": first wrong pixel at " << first_x << "," << first_y;
}

TEST_F(Display, TheScreenShowsAnExactEnlargementOfTheFrame) {
  struct {
    display_mode mode;
    int scale, desktop_w, desktop_h;
  } cases[] = {
      {DISPLAY_ORIGINAL, SCALE_AUTO, 1920, 1080},
      {DISPLAY_WINDOW, 1, 1920, 1080},
      {DISPLAY_WINDOW, 2, 1920, 1080},
      {DISPLAY_WINDOW, 3, 1920, 1080},
      {DISPLAY_WINDOW, SCALE_AUTO, 1920, 1080},
      {DISPLAY_FULLSCREEN, SCALE_AUTO, 1920, 1080},
      {DISPLAY_FULLSCREEN, SCALE_AUTO, 1366, 768},
      {DISPLAY_FULLSCREEN, 2, 1280, 1024},
      {DISPLAY_FULLSCREEN, SCALE_AUTO, 1280, 1024},
      {DISPLAY_FULLSCREEN, 1, 800, 600},
  };
  for (auto &c : cases) {
    picture_rec p = plan_display(c.mode, c.scale, c.desktop_w, c.desktop_h);
    open(p);
    // Neighbours differ everywhere, so a shift or a doubled row shows.
    for (int y = 0; y < SCREEN_H_PX; y++)
      for (int x = 0; x < SCREEN_W_PX; x++) putpixel(buff, x, y, 1 + (x * 7 + y * 13) % 255);
    show_frame();
    expect_enlargement(p, std::to_string(c.mode) + " at scale " + std::to_string(p.scale) + " on " +
                              std::to_string(c.desktop_w) + "x" + std::to_string(c.desktop_h));
  }
}

// What the library's stretch_blit of the 8-bit frame gives on an 8-bit screen, then coloured into the
// screen's format through the palette, borders in colour 0; compared line by line with the screen.
static void expect_library_stretch(const picture_rec &p, const std::string &context) {
  BITMAP *indexed = create_bitmap_ex(PICTURE_DEPTH, p.screen_w, p.screen_h);
  clear_to_color(indexed, COL_BLACK);
  stretch_blit(buff, indexed, 0, 0, SCREEN_W_PX, SCREEN_H_PX, p.x, p.y, SCREEN_W_PX * p.scale,
               SCREEN_H_PX * p.scale);
  int depth = bitmap_color_depth(screen);
  BITMAP *want = create_bitmap_ex(depth, p.screen_w, p.screen_h);
  blit(indexed, want, 0, 0, 0, 0, p.screen_w, p.screen_h);
  int wrong_line = -1;
  for (int y = 0; y < p.screen_h && wrong_line < 0; y++)
    if (std::memcmp(want->line[y], screen->line[y], (size_t)p.screen_w * ((depth + 7) / 8)) != 0)
      wrong_line = y;
  EXPECT_EQ(wrong_line, -1) << context << ": first wrong line";
  destroy_bitmap(want);
  destroy_bitmap(indexed);
}

// A palette in which every entry differs from every other, colour 0 black as in the datafile's; shift
// moves every other entry to another colour.
static void set_distinct_palette(int shift) {
  PALETTE pal;
  pal[0] = {0, 0, 0, 0};
  for (int i = 1; i < PAL_SIZE; i++) {
    int j = 1 + (i - 1 + shift) % (PAL_SIZE - 1);
    pal[i] = {(unsigned char)(j % 64), (unsigned char)(j / 64 * 16 + j % 7), (unsigned char)(63 - j % 64), 0};
  }
  set_palette(pal);
}

TEST_F(Display, TheEnlargedPictureIsTheLibrarysStretchThroughThePalette) {
  struct {
    int depth;
    display_mode mode;
    int scale, desktop_w, desktop_h;
  } cases[] = {
      {32, DISPLAY_WINDOW, 1, 1920, 1080},
      {32, DISPLAY_WINDOW, 2, 1920, 1080},
      {32, DISPLAY_WINDOW, 3, 1920, 1080},
      {32, DISPLAY_WINDOW, 4, 1920, 1080},
      {32, DISPLAY_WINDOW, 5, 1920, 1080},
      {32, DISPLAY_WINDOW, 6, 1920, 1080},
      {32, DISPLAY_WINDOW, 7, 3840, 2160},
      {32, DISPLAY_FULLSCREEN, SCALE_AUTO, 1920, 1080},
      {32, DISPLAY_FULLSCREEN, SCALE_AUTO, 1366, 768},
      {24, DISPLAY_WINDOW, 3, 1920, 1080},
      {16, DISPLAY_FULLSCREEN, SCALE_AUTO, 1366, 768},
      {15, DISPLAY_WINDOW, 2, 1920, 1080},
      {8, DISPLAY_FULLSCREEN, SCALE_AUTO, 1280, 1024},
  };
  for (auto &c : cases) {
    picture_rec p = plan_display(c.mode, c.scale, c.desktop_w, c.desktop_h);
    std::string context = std::to_string(c.depth) + " bits, mode " + std::to_string(c.mode) + " at scale " +
                          std::to_string(p.scale) + " on " + std::to_string(c.desktop_w) + "x" +
                          std::to_string(c.desktop_h);
    open(p, c.depth);
    set_distinct_palette(0);
    // Every palette entry, and neighbours that differ everywhere, so a shift or a doubled row shows.
    for (int y = 0; y < SCREEN_H_PX; y++)
      for (int x = 0; x < SCREEN_W_PX; x++) putpixel(buff, x, y, (x * 7 + y * 13) % PAL_SIZE);
    show_frame();
    expect_library_stretch(p, context);
    // The next frame changes a few rows only.
    rectfill(buff, 10, 50, 200, 52, COL_SHOT);
    putpixel(buff, 0, 120, COL_SHOT);
    putpixel(buff, SCREEN_W_PX - 1, SCREEN_H_PX - 1, COL_BACKGROUND);
    show_frame();
    expect_library_stretch(p, context + ", a few rows changed");
    // A new palette shows on the next frame, though the frame is the same.
    set_distinct_palette(100);
    show_frame();
    expect_library_stretch(p, context + ", a new palette");
  }
  set_palette(default_palette);
}

// The changed parts of a frame reach the window in one request, or in two where the second spares much:
// the floor scrolling with the timer ticking at the bottom right, say.
TEST(Bands, TheChangedSpansGoInTheFewestPixels) {
  struct span_at {
    int top, bottom, first, last;
  };
  struct {
    const char *what;
    std::vector<span_at> changed;
    std::vector<picture_band> want;
  } cases[] = {
      {"nothing changed", {}, {}},
      {"one pixel", {{70, 70, 33, 33}}, {{70, 70, 33, 33}}},
      {"the floor and the timer",
       {{151, 153, 0, 319}, {155, 157, 3, 317}, {159, 165, 0, 319}, {193, 199, 312, 318}},
       {{151, 165, 0, 319}, {193, 199, 312, 318}}},
      {"rows two apart: a second request spares only a row",
       {{10, 10, 0, 319}, {12, 12, 0, 319}},
       {{10, 12, 0, 319}}},
      {"the scrolling floor, whose last rows are a little narrower: a second request would spare 7 %",
       {{151, 153, 0, 319}, {155, 157, 3, 317}, {159, 161, 0, 319}, {163, 165, 3, 317}},
       {{151, 165, 0, 319}}},
      {"corners", {{0, 0, 5, 6}, {199, 199, 300, 301}}, {{0, 0, 5, 6}, {199, 199, 300, 301}}},
      {"a sprite above a wide strip: the split falls between them",
       {{20, 35, 100, 115}, {36, 40, 0, 319}, {41, 60, 0, 319}},
       {{20, 35, 100, 115}, {36, 60, 0, 319}}},
  };
  for (auto &c : cases) {
    row_span spans[SCREEN_H_PX];
    for (auto &s : spans) s = {1, 0};
    for (auto &a : c.changed)
      for (int y = a.top; y <= a.bottom; y++) spans[y] = {a.first, a.last};
    picture_band bands[BANDS_MAX];
    int n = plan_bands(spans, bands);
    ASSERT_EQ(n, (int)c.want.size()) << c.what;
    for (int b = 0; b < n; b++) {
      EXPECT_EQ(bands[b].top, c.want[b].top) << c.what << ", band " << b;
      EXPECT_EQ(bands[b].bottom, c.want[b].bottom) << c.what << ", band " << b;
      EXPECT_EQ(bands[b].left, c.want[b].left) << c.what << ", band " << b;
      EXPECT_EQ(bands[b].right, c.want[b].right) << c.what << ", band " << b;
    }
  }
}

TEST_F(Display, EndScreensAreShownAtTheSameScale) {
  open(plan_display(DISPLAY_FULLSCREEN, SCALE_AUTO, 1366, 768));
  fresh_run();
  draw_end_screen("");
  show_frame();
  EXPECT_EQ(getpixel(buff, 0, 0), COL_END_SCREEN);
  EXPECT_EQ(getpixel(screen, picture.x, picture.y), COL_END_SCREEN);
  expect_enlargement(picture, "losing screen");
}

TEST_F(Display, TheMouseFollowsTheScaling) {
  picture = plan_display(DISPLAY_FULLSCREEN, SCALE_AUTO, 1920, 1080);  // scale 5 at (160, 40)
  // Screen position, then the picture column and row under it; the borders count as the nearest edge.
  const int columns[][2] = {{0, 0},   {159, 0},    {160, 0},    {164, 0},
                            {165, 1}, {1759, 319}, {1760, 319}, {1919, 319}};
  for (auto &c : columns) EXPECT_EQ(picture_x_at(c[0]), c[1]) << "x " << c[0];
  const int rows[][2] = {{0, 0}, {39, 0}, {40, 0}, {44, 0}, {45, 1}, {1039, 199}, {1040, 199}, {1079, 199}};
  for (auto &r : rows) EXPECT_EQ(picture_y_at(r[0]), r[1]) << "y " << r[0];
  picture = plan_display(DISPLAY_ORIGINAL, SCALE_AUTO, 0, 0);
  EXPECT_EQ(picture_x_at(123), 123);
  EXPECT_EQ(picture_y_at(199), 199);
}

// The game's own screen for a run on the null platform, which looks at the window after every frame of
// play: the pixels of the frame that the window does not show. It draws the last frame of play again
// over the losing screen, so that the level starts again from a window that shows the level: a restart
// without an end screen, where most rows of the new level's first frames are the rows shown last.
class watched_display : public display_screen {
 public:
  watched_display() : display_screen(default_config()) {}
  ~watched_display() override { destroy_bitmap(last_play_); }
  void frame_done(const run_frame &frame, const run_counts &counts) override {
    if (frame.phase != PHASE_PLAY) return;
    blit(buff, last_play_, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    long wrong = 0;
    for (int y = 0; y < SCREEN_H_PX; y++)
      for (int x = 0; x < SCREEN_W_PX; x++) wrong += getpixel(screen, x, y) != getpixel(buff, x, y);
    (counts.losses > 0 ? wrong_after_restart : wrong_at_first) += wrong;
    if (counts.losses > 0) restart_frames++;
  }
  void end_screen_drawn(run_phase, const run_counts &) override {
    blit(last_play_, buff, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
  }
  long wrong_at_first = 0;
  long wrong_after_restart = 0;
  int restart_frames = 0;

 private:
  BITMAP *last_play_ = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
};

// Mended (M62): the run cleared the window itself when a level started again, behind the display, which
// sends only the rows that changed since the picture it sent last: after a restart the window kept black
// wherever the new level's first frames matched that picture. The window now shows every frame whole.
TEST(Restart, ALevelStartedAgainShowsEveryFrameWhole) {
  std::string level = temp_dir() + "/restart.maz";
  fresh_run();
  for (int c = 0; c < MAP_W; c++) cell(c, 21) = T_WALL1;
  for (int c = 3; c < 12; c++) cell(c, 15) = T_WALL2;
  cell(5, 20) = T_START;
  write_level(level);
  fresh_run();
  setup_drawing();
  watched_display shown;
  constexpr long LOSE_AT = 4, CONTINUE_AT = 6, QUIT_AT = 12;
  script_source script([](long frame) -> uint32_t {
    if (frame == LOSE_AT) you.health = 0;  // stands for a hit that leaves no health
    if (frame == CONTINUE_AT) return action_bit(ACT_CONTINUE);
    return frame == QUIT_AT ? action_bit(ACT_QUIT) : 0u;
  });
  game_run run(script, shown);
  run_outcome ended = run.play(level);
  EXPECT_EQ(ended.end, RUN_QUIT);
  EXPECT_EQ(run.counts().losses, 1);
  EXPECT_GT(shown.restart_frames, 0) << "the level was played again";
  EXPECT_EQ(shown.wrong_at_first, 0);
  EXPECT_EQ(shown.wrong_after_restart, 0) << "pixels the window did not show after the restart";
}
