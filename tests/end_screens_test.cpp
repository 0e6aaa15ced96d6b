// The losing and winning screens, and the campaign moving on from one level to the next.
#include "run/end_screens.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "input/input.h"
#include "platform/clock.h"
#include "run/campaign.h"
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

// The screen in colour 4 with the message centred at row 100 and the hint at row 120, colour 50 on 0.
static void expect_end_screen(const char *message) {
  EXPECT_EQ(getpixel(screen, 0, 0), COL_END_SCREEN);
  EXPECT_EQ(getpixel(screen, 319, 199), COL_END_SCREEN);
  BITMAP *expected = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  clear_to_color(expected, COL_END_SCREEN);
  textout_centre_ex(expected, font, message, 160, 100, COL_BACKGROUND, COL_BLACK);
  textout_centre_ex(expected, font, "ESC=Quit     ENTER=Continue", 160, 120, COL_BACKGROUND, COL_BLACK);
  int differ = 0;
  for (int y = 0; y < SCREEN_H_PX; y++)
    for (int x = 0; x < SCREEN_W_PX; x++) differ += getpixel(screen, x, y) != getpixel(expected, x, y);
  EXPECT_EQ(differ, 0) << message;
  int glyph_pixels = 0;
  for (int y = 100; y < 108; y++)
    for (int x = 0; x < SCREEN_W_PX; x++) glyph_pixels += getpixel(screen, x, y) == COL_BACKGROUND;
  EXPECT_GT(glyph_pixels, 20) << "the message is drawn";
  destroy_bitmap(expected);
}

// A level where the player stands on a floor and nothing happens, however long it is played.
static void write_floor(const std::string &path) {
  fresh_run();
  for (int c = 0; c < MAP_W; c++) cell(c, 21) = T_WALL1;
  cell(5, 20) = T_START;
  write_level(path);
}

// A run of the chosen name stepped by hand with the actions the test holds: the first step starts the
// level and plays its first frame.
struct stepped_run {
  held_source actions_of;
  game_run run{actions_of, no_screen()};
  explicit stepped_run(const std::string &chosen) {
    fresh_run();
    setup_drawing();
    EXPECT_TRUE(run.open(chosen));
    EXPECT_TRUE(run.step());
  }
  // The next frame ends the level lost or won, with these actions held.
  bool end_level(bool lost, uint32_t held) {
    (lost ? you.health : you.level_done) = lost ? 0 : 1;
    actions_of.held = held;
    return run.step();
  }
};

static const uint32_t ENTER = action_bit(ACT_CONTINUE);
static const uint32_t ESC = action_bit(ACT_QUIT);

TEST(EndScreens, EnterHeldBeforeTheScreenLeavesAtOnce) {
  std::string level = temp_dir() + "/one.maz";
  write_floor(level);
  stepped_run r(level);
  EXPECT_TRUE(r.end_level(true, ENTER));
  expect_end_screen("YOU LOST!!!!!");
  // Enter on the losing screen plays the level again.
  EXPECT_EQ(r.run.phase(), PHASE_LEVEL_START);
  EXPECT_EQ(r.run.counts().losses, 1);
  EXPECT_EQ(r.run.counts().frames, 2);
}

TEST(EndScreens, EscQuitsAndWinsOverEnter) {
  std::string dir = temp_dir();
  write_floor(dir + "/one.maz");
  std::ofstream(dir + "/tour.cpn") << dir << "/one.maz " << dir << "/one.maz -end";
  for (bool lost : {true, false}) {
    SCOPED_TRACE(lost ? "lost" : "won");
    stepped_run r(dir + "/tour.cpn");
    EXPECT_FALSE(r.end_level(lost, ESC | ENTER));
    EXPECT_EQ(r.run.outcome().end, lost ? RUN_LOST : RUN_WON);
    EXPECT_EQ(r.run.outcome().status, 0);
  }
}

// Closing the window on an end screen is Esc (M17).
TEST(EndScreens, ClosingTheWindowCountsAsEsc) {
  fresh_run();
  EXPECT_EQ(end_screen_key(), END_WAITING);
  hold(ACT_CONTINUE);
  EXPECT_EQ(end_screen_key(), END_CONTINUE);
  window_closed = 1;
  EXPECT_EQ(end_screen_key(), END_QUIT);
  fresh_run();
  EXPECT_EQ(window_closed, 0);
}

TEST(EndScreens, TheScreenWaitsForAKeyThenASingleLevelEnds) {
  std::string level = temp_dir() + "/one.maz";
  write_floor(level);
  stepped_run r(level);
  EXPECT_TRUE(r.end_level(false, 0));
  expect_end_screen("YOU WIN!!!!!");
  for (int look = 0; look < 3; look++) EXPECT_TRUE(r.run.step());
  EXPECT_EQ(r.run.phase(), PHASE_WON);
  r.actions_of.held = ENTER;
  EXPECT_FALSE(r.run.step());
  EXPECT_EQ(r.run.outcome().end, RUN_WON);
  EXPECT_EQ(r.run.outcome().status, 0);
  EXPECT_EQ(r.run.counts().frames, 6);
}

TEST(EndScreens, WinningInACampaignReadsTheNextName) {
  std::string dir = temp_dir();
  write_floor(dir + "/one.maz");
  write_floor(dir + "/two.maz");
  std::ofstream(dir + "/tour.cpn") << dir << "/one.maz\n\t " << dir << "/two.maz  -end";
  std::ofstream(dir + "/open.cpn") << dir << "/one.maz\n";
  stepped_run r(dir + "/tour.cpn");
  EXPECT_EQ(r.run.counts().level, dir + "/one.maz");
  EXPECT_TRUE(r.end_level(false, ENTER));
  EXPECT_EQ(std::string(filename), dir + "/two.maz");
  EXPECT_TRUE(r.run.step());
  EXPECT_EQ(r.run.counts().level, dir + "/two.maz");
  EXPECT_TRUE(r.end_level(false, ENTER));
  EXPECT_STREQ(filename, "-end");
  EXPECT_FALSE(r.run.step());
  EXPECT_EQ(r.run.outcome().end, RUN_END);
  EXPECT_EQ(r.run.counts().levels_won, 2);
  // A campaign without its end marker ends once its names run out.
  stepped_run open_ended(dir + "/open.cpn");
  EXPECT_FALSE(open_ended.end_level(false, ENTER));
  EXPECT_EQ(open_ended.run.outcome().end, RUN_END);
  EXPECT_EQ(open_ended.run.outcome().status, 0);
}

TEST(EndScreens, CampaignNames) {
  fresh_run();
  std::string dir = temp_dir();
  std::string longest(FILENAME_SIZE - 1, 'n');
  std::ofstream(dir + "/names.cpn") << "  \n"
                                    << longest << " " << longest << "x"
                                    << " after";
  FILE *f = std::fopen((dir + "/names.cpn").c_str(), "r");
  ASSERT_EQ(read_level_name(f), NEXT_OK);
  EXPECT_EQ(std::string(filename), longest);
  // One character more is refused, never cut short into another name.
  EXPECT_EQ(read_level_name(f), NEXT_TOO_LONG);
  EXPECT_EQ(std::string(filename), longest);
  std::fclose(f);
  std::ofstream(dir + "/empty.cpn") << " \n\n ";
  f = std::fopen((dir + "/empty.cpn").c_str(), "r");
  EXPECT_EQ(read_level_name(f), NEXT_NONE);
  std::fclose(f);
}
