// The losing and winning screens, and the campaign moving on from one level to the next.
#include "run/end_screens.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "input/clock.h"
#include "input/input.h"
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

TEST(EndScreens, EnterHeldBeforeTheScreenLeavesAtOnce) {
  fresh_run();
  setup_drawing();
  hold(ACT_CONTINUE);
  died();
  expect_end_screen("YOU LOST!!!!!");
}

TEST(EndScreens, EscQuitsAndWinsOverEnter) {
  fresh_run();
  setup_drawing();
  hold(ACT_QUIT);
  hold(ACT_CONTINUE);
  EXPECT_EXIT(died(), testing::ExitedWithCode(0), "");
  single_or_multi = MODE_CAMPAIGN;
  EXPECT_EXIT(won(), testing::ExitedWithCode(0), "");
}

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

TEST(EndScreens, WinningASingleLevelEnds) {
  fresh_run();
  setup_drawing();
  single_or_multi = MODE_SINGLE;
  hold(ACT_CONTINUE);
  EXPECT_EXIT(won(), testing::ExitedWithCode(0), "");
}

TEST(EndScreens, WinningInACampaignReadsTheNextName) {
  fresh_run();
  setup_drawing();
  std::string path = temp_dir() + "/tour.cpn";
  std::ofstream(path) << "one.maz\n\t two.maz  -end";
  single_or_multi = MODE_CAMPAIGN;
  levels = std::fopen(path.c_str(), "r");
  ASSERT_EQ(read_level_name(levels), NEXT_OK);
  EXPECT_STREQ(filename, "one.maz");
  hold(ACT_CONTINUE);
  won();
  expect_end_screen("YOU WIN!!!!!");
  EXPECT_STREQ(filename, "two.maz");
  won();
  EXPECT_STREQ(filename, "-end");
  // A campaign without its end marker ends once its names run out.
  EXPECT_EXIT(won(), testing::ExitedWithCode(0), "");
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
