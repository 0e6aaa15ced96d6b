// The level of the day: its dates and names, and the same day giving the same level, won by the run
// kept beside it in the frames of its par.
#include "shell/daily.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/par.h"
#include "shell/records.h"
#include "shell/replay_input.h"
#include "support.h"

namespace {

std::string file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The frames of play of the kept run on the kept level, and how the run ended.
run_end play_kept(const daily_level &day, long &play_frames) {
  fresh_run();
  setup_drawing();
  std::vector<key_run> runs;
  std::string error;
  EXPECT_TRUE(parse_replay(file_bytes(day.replay), runs, error)) << error;
  replay_frames frames(runs);
  replay_source source(frames);
  game_run run(source, no_screen());
  run_outcome ended = run.play(day.path);
  play_frames = run.counts().play_frames;
  return ended.end;
}

}  // namespace

TEST(Daily, DatesAreDaysOfTheCalendar) {
  const struct {
    const char *text;
    bool day;
  } cases[] = {
      {"2027-01-02", true},  {"2024-02-29", true},  {"2000-02-29", true},  {"9999-12-31", true},
      {"2023-02-29", false}, {"1900-02-29", false}, {"2027-04-31", false}, {"2027-13-01", false},
      {"2027-00-10", false}, {"0000-01-01", false}, {"2027-1-02", false},  {"2027-01-02x", false},
      {"20270102", false},   {"", false},           {"2027/01/02", false},
  };
  for (const auto &c : cases) {
    calendar_date date{};
    EXPECT_EQ(read_date(c.text, date), c.day) << c.text;
  }
  calendar_date date{};
  ASSERT_TRUE(read_date("2027-01-02", date));
  EXPECT_EQ(daily_name(date, DIFFICULTY_HARD), "daily-2027-01-02-hard-g" + std::to_string(GENERATOR_VERSION));
  EXPECT_EQ(daily_seed(date), 20270102ull << 16);
}

// Made twice, a day's level is the same bytes, the generator's level of the day's seed or of one of the
// seeds after it; the run kept beside it wins it in its par's frames. Another day or difficulty gives
// another level.
TEST(Daily, TheSameDayGivesTheSameLevel) {
  std::string folder = temp_dir();
  const calendar_date date{2027, 1, 2};
  daily_level first, again, harder, next_day;
  std::string why;
  fresh_run();
  setup_drawing();
  ASSERT_TRUE(make_daily_level(folder, date, DIFFICULTY_NORMAL, first, why)) << why;
  std::string bytes = file_bytes(first.path);
  ASSERT_TRUE(make_daily_level(folder, date, DIFFICULTY_NORMAL, again, why)) << why;
  EXPECT_EQ(again.path, first.path);
  EXPECT_EQ(file_bytes(again.path), bytes);
  EXPECT_EQ(again.par_frames, first.par_frames);
  EXPECT_EQ(first.path, folder + "/" + daily_name(date, DIFFICULTY_NORMAL) + ".maz");

  static generated_level level;
  bool generated = false;
  for (int k = 0; k < CHECK_TRIES && !generated; k++) {
    generate_level(daily_seed(date) + k, DIFFICULTY_NORMAL, level);
    generated = generated_level_bytes(level) == bytes;
  }
  EXPECT_TRUE(generated);

  long play_frames = 0;
  EXPECT_EQ(play_kept(first, play_frames), RUN_WON);
  EXPECT_EQ(play_frames, first.par_frames);
  EXPECT_EQ(level_par(first.path, fnv1a(bytes.data(), bytes.size())), first.par_frames);

  ASSERT_TRUE(make_daily_level(folder, date, DIFFICULTY_HARD, harder, why)) << why;
  ASSERT_TRUE(make_daily_level(folder, {2027, 1, 3}, DIFFICULTY_NORMAL, next_day, why)) << why;
  EXPECT_NE(file_bytes(harder.path), bytes);
  EXPECT_NE(file_bytes(next_day.path), bytes);
  EXPECT_EQ(file_bytes(first.path), bytes);
}

TEST(Daily, WithoutAStateFolderNothingIsMade) {
  daily_level day;
  std::string why;
  EXPECT_FALSE(make_daily_level("", {2027, 1, 2}, DIFFICULTY_EASY, day, why));
  EXPECT_NE(why.find("state folder"), std::string::npos) << why;
}

// Watching the level of a day needs the level kept when it was played; the opening makes none for it.
TEST(Daily, WatchingADayNotPlayedHereSaysSo) {
  std::string state = temp_dir();
  const char *old = std::getenv("XDG_STATE_HOME");
  std::string kept = old != nullptr ? old : "";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  command_rec cmd{COMMAND_PLAY, false, "", "", "", "", true, true, "2027-01-05"};
  std::string chosen;
  long par = 0;
  run_outcome ended;
  EXPECT_FALSE(open_daily(cmd, DIFFICULTY_NORMAL, chosen, par, ended));
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(
      ended.printed,
      "keyhop: the level of the day 2027-01-05 (normal) has not been played here, so there is nothing of it "
      "to watch\n");
  EXPECT_FALSE(
      std::filesystem::exists(state + "/keyhop/" + daily_name({2027, 1, 5}, DIFFICULTY_NORMAL) + ".maz"));
  if (old != nullptr)
    setenv("XDG_STATE_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}
