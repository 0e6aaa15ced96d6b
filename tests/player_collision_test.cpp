// The player's tile test: walls, the scan order, pickups, keys and doors, the exit, cells beyond the grid.
#include <climits>

#include "support.h"

// A floor along row 10; the player stands on it at y 16 * 10 - 15.
static constexpr int FLOOR_ROW = 10;
static constexpr int STAND_Y = FLOOR_ROW * TILE - PLAYER_H;

static int hit_at(int32_t new_x, int32_t new_y, int first_col = 0, int first_row = 0) {
  you.new_x = new_x;
  you.new_y = new_y;
  return check_wall_hit(first_col, first_row);
}

static void stand_on_floor(int32_t x) {
  lay_wall_row(FLOOR_ROW);
  you.x = x;
  you.y = STAND_Y;
}

struct wall_case {
  const char *name;
  int32_t code;
  int wall_col;
  int start_x;
  action walk;
  int stop_x;
};

static void PrintTo(const wall_case &c, std::ostream *os) { *os << c.name; }

class WallStop : public testing::TestWithParam<wall_case> {};

TEST_P(WallStop, WalkingIntoAWallStopsFlushAgainstIt) {
  fresh_run();
  const wall_case &c = GetParam();
  stand_on_floor(c.start_x);
  cell(c.wall_col, FLOOR_ROW - 1) = c.code;
  hold(c.walk);
  rules_play play;
  play.begin();
  play.frames(40);
  EXPECT_EQ(you.x, c.stop_x);
  EXPECT_EQ(you.y, STAND_Y);
}

// A wall with its left edge at 16w stops a player walking right at 16w - 10; one with its right edge
// at 16w + 15 stops a player walking left at 16w + 16. Negative codes are invisible walls.
INSTANTIATE_TEST_SUITE_P(Sides, WallStop,
                         testing::Values(wall_case{"wall_on_the_right", T_WALL1, 8, 100, ACT_RIGHT, 118},
                                         wall_case{"wall_on_the_left", T_WALL3, 3, 90, ACT_LEFT, 64},
                                         wall_case{"invisible_on_the_right", T_WALL4, 8, 100, ACT_RIGHT, 118},
                                         wall_case{"negative_on_the_left", -1, 3, 90, ACT_LEFT, 64},
                                         wall_case{"lowest_code_on_the_right", INT32_MIN, 8, 100, ACT_RIGHT,
                                                   118}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlayerCollision, AFallingPlayerLandsWithItsBoxInTheRowAboveTheFloor) {
  for (int floor_row : {1, 7, 15}) {
    SCOPED_TRACE(floor_row);
    fresh_run();
    lay_wall_row(floor_row);
    you.x = 50;
    you.y = 0;
    rules_play play;
    play.begin();
    play.frames(2 * floor_row * TILE);
    EXPECT_EQ(you.y, floor_row * TILE - PLAYER_H);
    EXPECT_EQ(you.on_ground, 1);
  }
}

TEST(PlayerCollision, OnlyCellsInsideTheWindowCount) {
  struct window_case {
    int first_col;
    int first_row;
    int result;
  };
  // The box at (82, 50) touches the wall at cell (5, 3); the window is 20 columns by 16 rows.
  for (window_case w : {window_case{0, 0, 1},
                        {5, 0, 1},
                        {6, 0, 0},
                        {-14, 0, 1},
                        {-15, 0, 0},
                        {0, 3, 1},
                        {0, 4, 0},
                        {0, -12, 1},
                        {0, -13, 0}}) {
    SCOPED_TRACE(testing::Message() << w.first_col << ", " << w.first_row);
    fresh_run();
    cell(5, 3) = T_WALL1;
    EXPECT_EQ(hit_at(82, 50, w.first_col, w.first_row), w.result);
  }
}

// The value that shows whether a reacting cell has reacted.
static int reaction_of(int32_t code) {
  switch (code) {
    case T_EXIT: return you.level_done;
    case T_AMMO: return you.ammo;
    case T_KEY2: return you.key2;
    default: return -1;
  }
}

TEST(PlayerCollision, CellsScannedBeforeTheBlockingWallReactAndLaterOnesDoNot) {
  struct order_case {
    int32_t code;
    int item_col, item_row;
    int wall_col, wall_row;
    int reaction;  // what reaction_of shows afterwards
  };
  // The candidate box at (90, 56) reaches inside the four cells (5, 3), (5, 4), (6, 3), (6, 4), which
  // the scan visits in that order: column by column, top to bottom within a column.
  for (order_case c : {order_case{T_EXIT, 5, 4, 6, 3, 1},
                       {T_EXIT, 6, 4, 6, 3, 0},
                       {T_EXIT, 5, 3, 5, 4, 1},
                       {T_EXIT, 5, 4, 5, 3, 0},
                       {T_AMMO, 5, 4, 6, 3, AMMO_PICKUP},
                       {T_AMMO, 6, 4, 6, 3, 0},
                       {T_KEY2, 5, 3, 5, 4, 1},
                       {T_KEY2, 6, 3, 5, 4, 0}}) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " at (" << c.item_col << ", " << c.item_row
                                    << "), wall at (" << c.wall_col << ", " << c.wall_row << ")");
    fresh_run();
    cell(c.item_col, c.item_row) = c.code;
    cell(c.wall_col, c.wall_row) = T_WALL2;
    EXPECT_EQ(hit_at(90, 56), 1);
    EXPECT_EQ(reaction_of(c.code), c.reaction);
    const bool taken = c.code != T_EXIT && c.reaction != 0;
    EXPECT_EQ(cell(c.item_col, c.item_row), taken ? T_EMPTY : c.code);
  }
}

TEST(PlayerCollision, AKeyOpensItsDoorInTheSameCallOnlyWhenScannedFirst) {
  struct key_door_case {
    const char *name;
    int key_col, key_row;
    int door_col, door_row;
    int32_t new_x, new_y;  // the box reaches inside the key's cell and touches the door's outer ring
    bool opens;
  };
  for (key_door_case c : {key_door_case{"walking right, key on the left", 5, 3, 6, 3, 87, 49, true},
                          {"walking left, door on the left", 6, 3, 5, 3, 95, 49, false},
                          {"landing, key above", 5, 3, 5, 4, 82, 50, true},
                          {"jumping, door above", 5, 4, 5, 3, 82, 63, false}}) {
    SCOPED_TRACE(c.name);
    fresh_run();
    cell(c.key_col, c.key_row) = T_KEY1;
    cell(c.door_col, c.door_row) = T_DOOR1;
    EXPECT_EQ(hit_at(c.new_x, c.new_y), c.opens ? 0 : 1);
    EXPECT_EQ(cell(c.door_col, c.door_row), c.opens ? T_EMPTY : T_DOOR1);
    // A door first stops the scan before the key is looked at.
    EXPECT_EQ(cell(c.key_col, c.key_row), c.opens ? T_EMPTY : T_KEY1);
    EXPECT_EQ(you.key1, 0);
    EXPECT_EQ(redraw_flag, c.opens ? 1 : 0);
  }
}

TEST(PlayerCollision, ADoorOpensOnlyWithTheKeyOfItsOwnKind) {
  struct kind_case {
    int32_t door;
    int16_t player_rec::*own_key;
  };
  int16_t player_rec::*keys[] = {&player_rec::key1, &player_rec::key2, &player_rec::key3};
  for (kind_case k :
       {kind_case{T_DOOR1, &player_rec::key1}, {T_DOOR2, &player_rec::key2}, {T_DOOR3, &player_rec::key3}}) {
    SCOPED_TRACE(k.door);
    fresh_run();
    cell(6, 3) = k.door;
    for (auto held_key : keys)
      if (held_key != k.own_key) you.*held_key = 1;
    EXPECT_EQ(hit_at(87, 49), 1) << "the other two keys do not open it";
    EXPECT_EQ(cell(6, 3), k.door);

    you.*k.own_key = 1;
    EXPECT_EQ(hit_at(87, 49), 0);
    EXPECT_EQ(cell(6, 3), T_EMPTY);
    for (auto held_key : keys) EXPECT_EQ(you.*held_key, held_key == k.own_key ? 0 : 1);
  }
}

// The door codes lie in the pickup range: a box already reaching inside a door cell takes it like a
// pickup, with no key and none used up (Q6).
TEST(PlayerCollision, ABoxAlreadyInsideADoorTakesItWithoutItsKey) {
  for (int32_t door : {T_DOOR1, T_DOOR2, T_DOOR3}) {
    SCOPED_TRACE(door);
    fresh_run();
    cell(6, 3) = door;
    // The box at (90, 56) reaches one pixel inside the cell (6, 3).
    EXPECT_EQ(hit_at(90, 56), 0);
    EXPECT_EQ(cell(6, 3), T_EMPTY);
    EXPECT_EQ(you.key1 + you.key2 + you.key3, 0);
  }
}

TEST(PlayerCollision, OneKeyOpensOnlyTheFirstOfTwoTouchedDoors) {
  fresh_run();
  cell(6, 3) = T_DOOR2;
  cell(6, 4) = T_DOOR2;
  you.key2 = 1;
  // The box's right column lies on the doors' outer column; its height spans both rows.
  EXPECT_EQ(hit_at(87, 56), 1);
  EXPECT_EQ(cell(6, 3), T_EMPTY);
  EXPECT_EQ(cell(6, 4), T_DOOR2);
  EXPECT_EQ(you.key2, 0);
  EXPECT_EQ(hit_at(87, 56), 1) << "asking again changes nothing";
  EXPECT_EQ(cell(6, 4), T_DOOR2);
}

TEST(PlayerCollision, OneKeyOpensADoorTwoCellsHighForAPlayerOnTheFloor) {
  fresh_run();
  stand_on_floor(100);
  cell(8, FLOOR_ROW - 1) = T_DOOR1;
  cell(8, FLOOR_ROW - 2) = T_DOOR1;
  you.key1 = 1;
  hold(ACT_RIGHT, 1);
  rules_play play;
  play.begin();
  play.frames(60);
  EXPECT_EQ(you.x, 160) << "walked through under the upper cell";
  EXPECT_EQ(cell(8, FLOOR_ROW - 1), T_EMPTY);
  EXPECT_EQ(cell(8, FLOOR_ROW - 2), T_DOOR1);
  EXPECT_EQ(you.key1, 0);
}

TEST(PlayerCollision, APickupIsTakenOnlyWhenTheBoxReachesInsideItsOuterRing) {
  struct reach_case {
    const char *name;
    int32_t new_x, new_y;
    bool taken;
  };
  // The ammunition lies in cell (5, 5), pixels 80 to 95 both ways.
  for (reach_case c : {reach_case{"right edge on the ring", 71, 82, false},
                       {"right edge one pixel in", 72, 82, true},
                       {"left edge on the ring", 95, 82, false},
                       {"left edge one pixel in", 94, 82, true},
                       {"bottom edge on the ring", 82, 66, false},
                       {"bottom edge one pixel in", 82, 67, true},
                       {"top edge on the ring", 82, 95, false},
                       {"top edge one pixel in", 82, 94, true},
                       {"corner on the ring's corner", 71, 66, false},
                       {"corner on the interior's corner", 72, 67, true}}) {
    SCOPED_TRACE(c.name);
    fresh_run();
    cell(5, 5) = T_AMMO;
    EXPECT_EQ(hit_at(c.new_x, c.new_y), 0);
    EXPECT_EQ(cell(5, 5), c.taken ? T_EMPTY : T_AMMO);
    EXPECT_EQ(you.ammo, c.taken ? AMMO_PICKUP : 0);
    EXPECT_EQ(redraw_flag, c.taken ? 1 : 0);
  }
}

TEST(PlayerCollision, TheExitReactsToATouchWithoutBlocking) {
  struct exit_case {
    int32_t new_x;
    int level_done;
  };
  // The exit lies in cell (5, 5); a box at x 71 has its right column on the cell's outer column.
  for (exit_case c : {exit_case{70, 0}, {71, 1}, {82, 1}, {95, 1}, {96, 0}}) {
    SCOPED_TRACE(c.new_x);
    fresh_run();
    cell(5, 5) = T_EXIT;
    EXPECT_EQ(hit_at(c.new_x, 82), 0);
    EXPECT_EQ(you.level_done, c.level_done);
    EXPECT_EQ(cell(5, 5), T_EXIT);
  }
}

TEST(PlayerCollision, WalkingOntoAPickupTakesItAtTwoPixelsOverlap) {
  fresh_run();
  stand_on_floor(118);  // right column 127, next to the cell at column 8
  cell(8, FLOOR_ROW - 1) = T_AMMO;
  hold(ACT_RIGHT, 1);
  rules_play play;
  play.begin();
  play.frames(1);
  EXPECT_EQ(you.x, 119);
  EXPECT_EQ(cell(8, FLOOR_ROW - 1), T_AMMO) << "touching the outer column only";
  play.frames(1);
  EXPECT_EQ(you.x, 120);
  EXPECT_EQ(cell(8, FLOOR_ROW - 1), T_EMPTY);
  play.frames(20);
  EXPECT_EQ(you.ammo, AMMO_PICKUP) << "every call of every frame after the first finds the cell empty";
}

// Ammunition is a 16-bit count that wraps past 32767 (Q5).
TEST(PlayerCollision, AmmunitionAddsExactlyTwoInSixteenBits) {
  struct ammo_case {
    int16_t before, after;
  };
  for (ammo_case a : {ammo_case{0, 2}, {7, 9}, {-1, 1}, {INT16_MAX, INT16_MIN + 1}}) {
    SCOPED_TRACE(a.before);
    fresh_run();
    cell(5, 5) = T_AMMO;
    you.ammo = a.before;
    for (int call = 0; call < 6; call++) EXPECT_EQ(hit_at(82, 82), 0);
    EXPECT_EQ(you.ammo, a.after);
  }
}

TEST(PlayerCollision, TakingAKeySetsOnlyItsFlagAndASecondOneLeavesIt) {
  struct key_case {
    int32_t code;
    int16_t player_rec::*flag;
  };
  int16_t player_rec::*keys[] = {&player_rec::key1, &player_rec::key2, &player_rec::key3};
  for (key_case k :
       {key_case{T_KEY1, &player_rec::key1}, {T_KEY2, &player_rec::key2}, {T_KEY3, &player_rec::key3}}) {
    for (int16_t already : {int16_t{0}, int16_t{1}}) {
      SCOPED_TRACE(testing::Message() << "code " << k.code << ", held " << already);
      fresh_run();
      cell(5, 5) = k.code;
      you.*k.flag = already;
      EXPECT_EQ(hit_at(82, 82), 0);
      EXPECT_EQ(cell(5, 5), T_EMPTY);
      for (auto flag : keys) EXPECT_EQ(you.*flag, flag == k.flag ? 1 : 0);
    }
  }
}

TEST(PlayerCollision, CodesOneFiftySixToOneFiftyNineVanishWithNoOtherEffect) {
  for (int32_t code = 156; code <= 159; code++) {
    SCOPED_TRACE(code);
    fresh_run();
    cell(5, 5) = code;
    EXPECT_EQ(hit_at(82, 82), 0);
    EXPECT_EQ(cell(5, 5), T_EMPTY);
    EXPECT_EQ(redraw_flag, 1);
    EXPECT_EQ(you.key1 + you.key2 + you.key3 + you.ammo + you.level_done, 0);
  }
}

TEST(PlayerCollision, WallsAndNegativeCodesBlockEveryOtherPlainCodePasses) {
  for (int32_t code : {T_WALL1, T_WALL2, T_WALL3, T_WALL4, -1, -200, INT32_MIN}) {
    SCOPED_TRACE(code);
    fresh_run();
    cell(5, 5) = code;
    EXPECT_EQ(hit_at(82, 82), 1);
  }
  for (int32_t code :
       {T_EMPTY, 5, 8, T_START, 11, 99, T_TURRET_R, T_TURRET_L, 149, 161, 199, T_SPIKE, 201, INT32_MAX}) {
    SCOPED_TRACE(code);
    fresh_run();
    cell(5, 5) = code;
    EXPECT_EQ(hit_at(82, 82), 0);
    EXPECT_EQ(cell(5, 5), code);
    EXPECT_EQ(redraw_flag, 0);
    EXPECT_EQ(you.key1 + you.key2 + you.key3 + you.ammo + you.level_done, 0);
  }
}

TEST(PlayerCollision, ALockedDoorHoldsLikeAFloorUntilItsKeyLetsThePlayerFallThrough) {
  fresh_run();
  stand_on_floor(82);
  cell(5, FLOOR_ROW) = T_DOOR1;
  lay_wall_row(FLOOR_ROW + 4);
  rules_play play;
  play.begin();
  play.frames(20);
  EXPECT_EQ(you.y, STAND_Y);
  EXPECT_EQ(you.on_ground, 1);
  EXPECT_EQ(cell(5, FLOOR_ROW), T_DOOR1);

  you.key1 = 1;
  play.frames(1);
  EXPECT_EQ(cell(5, FLOOR_ROW), T_EMPTY);
  EXPECT_EQ(you.key1, 0);
  EXPECT_EQ(you.y, STAND_Y + 1) << "falls in the frame the door opens";
  play.frames(100);
  EXPECT_EQ(you.y, (FLOOR_ROW + 4) * TILE - PLAYER_H);
}

// Cells off the grid are empty: a player below it keeps falling (M3).
TEST(PlayerCollision, APlayerBelowTheGridKeepsFalling) {
  fresh_run();
  // The bottom row has a gap at column 50; the camera stays at its lowest, so the window holds the four
  // rows 100 to 103 below the grid.
  lay_wall_row(MAP_H - 1);
  cell(50, MAP_H - 1) = T_EMPTY;
  you.x = 50 * TILE + 3;
  you.y = (MAP_H - 2) * TILE;
  rules_play play;
  play.begin();
  for (int frame = 1; frame <= 120; frame++) {
    play.frames(1);
    ASSERT_EQ(you.y, (MAP_H - 2) * TILE + frame);
  }
  EXPECT_EQ(you.on_ground, 0);
}
