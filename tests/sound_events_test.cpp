// The frame's sound events: each happening of play gives its event in the frame it happens and no
// other, and the shipped campaign's sound track agrees with what its run does.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "shell/replay_input.h"
#include "support.h"

namespace {

constexpr int FLOOR_ROW = 10;
constexpr int ABOVE = FLOOR_ROW - 1;  // the row the player stands in
constexpr int START_X = 5 * TILE;     // the player's left column on the floor

uint32_t bits(std::initializer_list<frame_event> events) {
  uint32_t b = 0;
  for (frame_event e : events) b |= event_bit(e);
  return b;
}

std::string names(uint32_t events) {
  std::string s;
  for (int e = 0; e < EVENT_COUNT; e++)
    if (events & event_bit(static_cast<frame_event>(e)))
      s += std::string(s.empty() ? "" : " ") + EVENT_NAMES[e];
  return s.empty() ? "none" : s;
}

struct situation {
  const char *what;
  std::function<void()> arrange;  // after the player stands on the floor at START_X
  std::vector<action> held;       // held in every frame
  int frames;
  std::map<int, uint32_t> expected;  // frame (from 1) -> events; every other frame is quiet
};

void put_enemy_on_player(int health) {
  enemy[0] = standing_enemy(START_X, you.y);
  you.health = health;
}

TEST(SoundEvents, EachHappeningSoundsInItsFrameAndNowhereElse) {
  const int next = START_X / TILE + 1;  // the cell right of the player
  const situation cases[] = {
      {"standing still", [] {}, {}, 40, {}},
      {"walking", [] {}, {ACT_RIGHT}, 40, {}},
      // Up stays held: the player rises, falls, lands and only then jumps again.
      {"a jump", [] {}, {ACT_JUMP}, 40, {{1, bits({EV_JUMP})}}},
      // The box reaches one pixel inside the cell after eight steps.
      {"a key", [&] { cell(next, ABOVE) = T_KEY2; }, {ACT_RIGHT}, 20, {{8, bits({EV_KEY})}}},
      {"ammunition", [&] { cell(next, ABOVE) = T_AMMO; }, {ACT_RIGHT}, 20, {{8, bits({EV_AMMO})}}},
      // A door opens as soon as the box touches it, a step sooner than a pickup is taken.
      {"a door with its key",
       [&] {
         cell(next, ABOVE) = T_DOOR3;
         you.key3 = 1;
       },
       {ACT_RIGHT},
       20,
       {{7, bits({EV_DOOR})}}},
      {"a door without its key", [&] { cell(next, ABOVE) = T_DOOR3; }, {ACT_RIGHT}, 20, {}},
      // One shot, then the cooldown; the shot flies on through an empty row.
      {"a shot", [] { you.ammo = 2; }, {ACT_SHOOT}, 40, {{1, bits({EV_SHOT})}}},
      // The shot starts 11 pixels right of the player and flies 2 a frame to the enemy 40 pixels on.
      {"a shot that hits",
       [] {
         you.ammo = 1;
         enemy[0] = standing_enemy(START_X + 40, you.y);
       },
       {ACT_SHOOT},
       40,
       {{1, bits({EV_SHOT})}, {15, bits({EV_ENEMY_HIT})}}},
      // Invulnerability keeps the following frames quiet.
      {"a hit taken", [] { put_enemy_on_player(START_HEALTH); }, {}, 40, {{1, bits({EV_HURT})}}},
      {"the last hit", [] { put_enemy_on_player(1); }, {}, 1, {{1, bits({EV_HURT, EV_LOST})}}},
      {"the exit", [&] { cell(next, ABOVE) = T_EXIT; }, {ACT_RIGHT}, 7, {{7, bits({EV_WON})}}},
      // Reaching the exit and losing in one frame shows the losing screen, so only it sounds.
      {"the exit and the last hit",
       [&] {
         cell(START_X / TILE, ABOVE) = T_EXIT;
         put_enemy_on_player(1);
       },
       {},
       1,
       {{1, bits({EV_HURT, EV_LOST})}}},
      // A turret in view fires at once; its bullet, a pixel a frame from 11 pixels into its cell,
      // reaches the player 69 frames later.
      {"a turret in view",
       [] { cell(0, ABOVE) = T_TURRET_R; },
       {},
       80,
       {{1, bits({EV_TURRET})}, {START_X - 11, bits({EV_HURT})}}},
  };
  for (const situation &s : cases) {
    SCOPED_TRACE(s.what);
    camera_rec cam;
    stand_on_floor(cam, FLOOR_ROW, START_X);
    empty_spikes();
    s.arrange();
    for (action a : s.held) hold(a);
    std::map<int, uint32_t> heard;
    for (int f = 1; f <= s.frames && you.health != 0 && you.level_done == 0; f++) {
      play_frame(cam);
      if (frame_events != 0) heard[f] = frame_events;
    }
    std::map<int, std::string> heard_names, expected_names;
    for (auto [f, e] : heard) heard_names[f] = names(e);
    for (auto [f, e] : s.expected) expected_names[f] = names(e);
    EXPECT_EQ(heard_names, expected_names);
  }
}

// A turret fires only while the player is level with it; one out of the view does so silently.
TEST(SoundEvents, ATurretOutOfTheViewFiresSilently) {
  camera_rec cam;
  stand_on_floor(cam, FLOOR_ROW, 60 * TILE);
  empty_spikes();
  cell(30, ABOVE) = T_TURRET_R;  // 30 cells to the left: beyond the view of 20
  cell(40, ABOVE) = T_WALL1;     // its bullets stop here
  for (int f = 1; f <= 220; f++) {
    play_frame(cam);
    ASSERT_EQ(frame_events, 0u) << "frame " << f << ": " << names(frame_events);
  }
  EXPECT_GT(you.fire_delay, 0) << "the turret never fired";
  EXPECT_GT(cam.cam_tile_x, 30) << "the turret is in view";
}

// What the run does, counted from the state of play frame by frame, beside what the sound track says.
struct tally {
  std::map<std::string, int> done;   // counted from the state
  std::map<std::string, int> heard;  // counted from the events
  std::vector<std::string> track;    // the lines the runner prints with --sounds
};

void count_frame(tally &t, const player_rec &before, int alive_before, size_t frame) {
  const int16_t keys_before[] = {before.key1, before.key2, before.key3};
  const int16_t keys_after[] = {you.key1, you.key2, you.key3};
  for (int k = 0; k < 3; k++) t.done["key"] += keys_before[k] == 0 && keys_after[k] != 0;
  t.done["shot"] += you.ammo < before.ammo;
  t.done["hurt"] += you.health < before.health;
  int alive = 0;
  for (const enemy_rec &e : enemy) alive += e.alive == IN_PLAY;
  t.done["hit"] += alive_before - alive;
  t.done["won"] += you.level_done != 0 && you.health != 0;
  t.done["lost"] += you.health == 0;
  for (int e = 0; e < EVENT_COUNT; e++)
    if (frame_events & event_bit(static_cast<frame_event>(e))) t.heard[EVENT_NAMES[e]]++;
  if (frame_events != 0) t.track.push_back("sound " + std::to_string(frame) + " " + names(frame_events));
}

std::vector<std::string> runner_track(const std::string &dir, const std::string &replay) {
  const std::string out = dir + "/track.txt";
  const std::string command = "timeout 120 " + game_dir() + "/keyhop-replay --sounds " + game_dir() +
                              "/campaign.cpn " + replay + " >" + out;
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  std::vector<std::string> track;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("sound ", 0) == 0) track.push_back(line);
  return track;
}

// The campaign replay played the way the runner plays it: recorded keys for every look, Enter after a
// loss retries, Enter after a win goes on.
TEST(SoundEvents, TheShippedCampaignSoundsAsOftenAsItsRunDoes) {
  const std::string replay = std::string(KEYHOP_SOURCE_DIR) + "/levels/replays/campaign.rep";
  std::ifstream in(replay);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<key_run> runs;
  std::string error;
  ASSERT_TRUE(parse_replay(text.str(), runs, error)) << error;
  replay_frames frames(runs);

  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(game_dir());
  fresh_run();
  setup_drawing();
  std::strcpy(filename, "campaign.cpn");
  single_or_multi = MODE_CAMPAIGN;
  ASSERT_EQ(start_campaign(), CAMPAIGN_READY);
  auto next_keys = [&] {
    held_keys keys;
    if (!frames.next(keys)) return false;
    actions.held = keys;
    return true;
  };
  tally t;
  bool going = true;
  while (going && start_level() == LEVEL_READY) {
    camera_rec cam;
    begin_play(cam);
    while ((going = next_keys())) {
      player_rec before = you;
      int alive = 0;
      for (const enemy_rec &e : enemy) alive += e.alive == IN_PLAY;
      play_frame(cam);
      count_frame(t, before, alive, static_cast<size_t>(frames.used()));
      if (you.health == 0 || you.level_done != 0) break;
    }
    end_choice choice = END_WAITING;
    while (going && (choice = end_screen_key()) == END_WAITING) going = next_keys();
    if (going && you.health != 0) going = read_level_name(levels) == NEXT_OK;
  }
  std::filesystem::current_path(here);

  EXPECT_EQ(std::strcmp(filename, END_MARKER), 0) << "the campaign ends at its end marker";
  EXPECT_EQ(t.done["won"], 9);
  EXPECT_EQ(t.done["lost"], 1);
  EXPECT_GT(t.done["key"], 0);
  EXPECT_GT(t.done["hit"], 0);
  for (const char *e : {"key", "shot", "hit", "hurt", "won", "lost"}) EXPECT_EQ(t.heard[e], t.done[e]) << e;
  // The runner prints the same track, frame by frame.
  EXPECT_EQ(runner_track(temp_dir(), replay), t.track);
}

}  // namespace
