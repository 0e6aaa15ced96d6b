// The player's vertical motion, frame by frame: the jump, its cut-off, release, head bumps, landing.
#include <cstdio>
#include <cstring>
#include <vector>

#include "input/input.h"
#include "platform/clock.h"
#include "run/campaign.h"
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

static constexpr int FLOOR_ROW = 10;
static constexpr int STAND_Y = FLOOR_ROW * TILE - PLAYER_H;

// A player standing on a floor along row 10, after the frame that found the floor underfoot.
static void stand(rules_play &play) {
  fresh_run();
  lay_wall_row(FLOOR_ROW);
  you.x = 50;
  you.y = STAND_Y;
  play.begin();
  play.frames(1);
  ASSERT_EQ(you.on_ground, 1);
  ASSERT_EQ(you.y, STAND_Y);
}

// y after each of the next frames; up_held(frame) says whether Up is held in that frame, counted from 1.
template <typename Schedule>
static std::vector<int> heights(rules_play &play, int frames, Schedule up_held) {
  std::vector<int> ys;
  for (int frame = 1; frame <= frames; frame++) {
    hold(ACT_JUMP, up_held(frame) ? 1 : 0);
    play.frames(1);
    ys.push_back(you.y);
  }
  return ys;
}

// Appends the frames of a rise of `count` pixels, a fall of `count` pixels, or a rest.
static void rise(std::vector<int> &ys, int from, int count) {
  for (int i = 1; i <= count; i++) ys.push_back(from - i);
}
static void fall(std::vector<int> &ys, int from, int count) {
  for (int i = 1; i <= count; i++) ys.push_back(from + i);
}
static void rest(std::vector<int> &ys, int at, int count = 1) { ys.insert(ys.end(), count, at); }

TEST(PlayerJump, HeldUpRisesEightyInEightyFramesFallsBackAndBouncesAfterOneFrameOfRest) {
  rules_play play;
  stand(play);
  std::vector<int> expected;
  rise(expected, STAND_Y, JUMP_LIMIT);
  fall(expected, STAND_Y - JUMP_LIMIT, JUMP_LIMIT);
  rest(expected, STAND_Y);
  rise(expected, STAND_Y, 2);
  EXPECT_EQ(heights(play, 2 * JUMP_LIMIT + 3, [](int) { return true; }), expected);
  EXPECT_EQ(you.jump_height, -2);
}

TEST(PlayerJump, UpForOneFrameRisesOnePixel) {
  rules_play play;
  stand(play);
  EXPECT_EQ(heights(play, 4, [](int frame) { return frame == 1; }),
            (std::vector<int>{STAND_Y - 1, STAND_Y, STAND_Y, STAND_Y}));
  EXPECT_EQ(you.on_ground, 1);
}

TEST(PlayerJump, UpPressedAgainInTheAirWaitsForTheLanding) {
  rules_play play;
  stand(play);
  // Released for frame 11 only, in the middle of the rise.
  std::vector<int> expected;
  rise(expected, STAND_Y, 10);
  fall(expected, STAND_Y - 10, 10);
  rest(expected, STAND_Y);
  rise(expected, STAND_Y, 1);
  EXPECT_EQ(heights(play, 22, [](int frame) { return frame != 11; }), expected);
}

TEST(PlayerJump, AFallingPlayerHoldingUpCannotJumpBeforeLanding) {
  fresh_run();
  lay_wall_row(FLOOR_ROW);
  you.x = 50;
  you.y = STAND_Y - 30;
  rules_play play;
  play.begin();
  std::vector<int> expected;
  fall(expected, STAND_Y - 30, 30);
  rest(expected, STAND_Y);
  rise(expected, STAND_Y, 1);
  EXPECT_EQ(heights(play, 32, [](int) { return true; }), expected);
}

TEST(PlayerJump, WalkingOffAnEdgeFallsInTheSameFrameAndUpDoesNothingOnTheWay) {
  fresh_run();
  // A floor under columns 0 to 7 only: the player's box leaves it at x 128.
  for (int col = 0; col < 8; col++) cell(col, FLOOR_ROW) = T_WALL1;
  you.x = 126;
  you.y = STAND_Y;
  rules_play play;
  play.begin();
  play.frames(1);
  ASSERT_EQ(you.on_ground, 1);
  hold(ACT_RIGHT, 1);
  play.frames(1);
  EXPECT_EQ(you.x, 127);
  EXPECT_EQ(you.y, STAND_Y);
  play.frames(1);
  EXPECT_EQ(you.x, 128);
  EXPECT_EQ(you.y, STAND_Y + 1);
  hold(ACT_RIGHT, 0);
  std::vector<int> expected;
  fall(expected, STAND_Y + 1, 20);
  EXPECT_EQ(heights(play, 20, [](int) { return true; }), expected);
}

// In the frame of a head bump the player rests, and jump_height counts the pixel (Q7).
TEST(PlayerJump, AHeadBumpStopsTheRiseUnderTheCeilingAndTheFallStartsNextFrame) {
  // Ceiling row k, lowest pixel row 16k + 15: the rise stops at y = 16k + 16. Row 8 leaves one free
  // row of cells above the floor, 16 pixels for a box 15 high, so that jump rises a single pixel.
  for (int ceiling_row : {8, 6, 4}) {
    SCOPED_TRACE(ceiling_row);
    rules_play play;
    stand(play);
    lay_wall_row(ceiling_row);
    const int top = ceiling_row * TILE + TILE;
    const int rise_pixels = STAND_Y - top;
    std::vector<int> expected;
    rise(expected, STAND_Y, rise_pixels);
    rest(expected, top);
    fall(expected, top, rise_pixels);
    rest(expected, STAND_Y);
    rise(expected, STAND_Y, 1);
    EXPECT_EQ(heights(play, 2 * rise_pixels + 3, [](int) { return true; }), expected);
  }
}

TEST(PlayerJump, AJumpInTheOpenRisesAboveTheGridUntilTheLimit) {
  fresh_run();
  lay_wall_row(1);
  you.x = 50;
  you.y = TILE - PLAYER_H;
  rules_play play;
  play.begin();
  play.frames(1);
  hold(ACT_JUMP, 1);
  play.frames(JUMP_LIMIT);
  EXPECT_EQ(you.y, TILE - PLAYER_H - JUMP_LIMIT);
  play.frames(1);
  EXPECT_EQ(you.y, TILE - PLAYER_H - JUMP_LIMIT + 1);
}

// Level starts through the game's own frame: a floor along row 50 and the start cell at (10, start_row).
static void start_level_file(const std::string &path, int start_row) {
  std::memset(map, 0, sizeof(map));
  for (int col = 0; col < MAP_W; col++) cell(col, 50) = T_WALL1;
  cell(10, start_row) = T_START;
  write_level(path);
  std::snprintf(filename, FILENAME_SIZE, "%s", path.c_str());
  ASSERT_EQ(start_level(), LEVEL_READY);
}

static constexpr int LEVEL_STAND_Y = 50 * TILE - PLAYER_H;

TEST(PlayerJump, TheFirstLevelAfterProgramStartBeginsFallingSoUpWaitsForTheLanding) {
  fresh_run();
  setup_drawing();
  start_level_file(temp_dir() + "/first.maz", 45);
  camera_rec cam;
  begin_play(cam);
  hold(ACT_JUMP, 1);
  const int start_y = 45 * TILE;
  for (int frame = 1; frame <= LEVEL_STAND_Y - start_y; frame++) {
    play_frame(cam);
    ASSERT_EQ(you.y, start_y + frame);
  }
  play_frame(cam);
  EXPECT_EQ(you.y, LEVEL_STAND_Y) << "the landing frame";
  play_frame(cam);
  EXPECT_EQ(you.y, LEVEL_STAND_Y - 1) << "the first jump";
}

// on_ground carries over from the level before: held Up jumps from the start position in mid-air (Q12).
TEST(PlayerJump, ALaterLevelKeepsOnGroundSoUpInItsFirstFrameJumpsFromTheStartInMidAir) {
  fresh_run();
  setup_drawing();
  const std::string dir = temp_dir();
  start_level_file(dir + "/first.maz", 49);
  camera_rec cam;
  begin_play(cam);
  play_frames(cam, 5);
  ASSERT_EQ(you.y, LEVEL_STAND_Y);
  ASSERT_EQ(you.on_ground, 1);

  start_level_file(dir + "/second.maz", 20);
  begin_play(cam);
  hold(ACT_JUMP, 1);
  play_frame(cam);
  EXPECT_EQ(you.y, 20 * TILE - 1);
  play_frame(cam);
  EXPECT_EQ(you.y, 20 * TILE - 2);
  hold(ACT_JUMP, 0);
  play_frame(cam);
  EXPECT_EQ(you.y, 20 * TILE - 1) << "released in the air, it falls";
}
