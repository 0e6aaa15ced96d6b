// Pausing: no rule runs while paused, so a recorded run with pauses in it ends exactly as without them;
// the window losing the focus pauses and only the pause key resumes.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "support.h"

namespace {

constexpr int RUN_LIMIT_S = 120;

// The runner's report as "name: value" fields; status is its exit status.
std::map<std::string, std::string> run_replay(const std::string &dir, const std::string &level,
                                              const std::string &replay_text, int &status) {
  std::string replay = dir + "/run.rep", out = dir + "/run.txt";
  std::ofstream(replay) << replay_text;
  std::string command = "timeout " + std::to_string(RUN_LIMIT_S) + " " + game_dir() + "/keyhop-replay " +
                        level + " " + replay + " >" + out + " 2>&1";
  int raw = std::system(command.c_str());
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::map<std::string, std::string> fields;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(": ");
    if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return fields;
}

struct pause_at {
  long frame;          // recorded frames before the pause begins
  long length;         // frames held paused between the two presses
  const char *during;  // the keys held meanwhile
};

// The replay's runs with each pause put in: a press of P, the frames held paused, a press of P again.
std::string with_pauses(const std::string &text, const std::vector<pause_at> &pauses) {
  std::istringstream in(text);
  std::ostringstream out;
  std::string line;
  long done = 0;
  size_t next = 0;
  auto put_pauses = [&](long upto) {
    for (; next < pauses.size() && pauses[next].frame <= upto; next++)
      out << "1 P\n" << pauses[next].length << " " << pauses[next].during << "\n1 P\n";
  };
  while (std::getline(in, line)) {
    long count;
    char keys[16];
    if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%ld %15s", &count, keys) != 2) continue;
    while (count > 0) {
      put_pauses(done);
      long run = count;
      if (next < pauses.size() && pauses[next].frame < done + count) run = pauses[next].frame - done;
      out << run << " " << keys << "\n";
      done += run;
      count -= run;
    }
  }
  put_pauses(done);
  return out.str();
}

std::string read_all(const std::string &path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

// The whole shipped campaign, a loss and a retry included, with pauses in play and on an end screen,
// keys held through them: the same end, the same frames of play, the same checksum.
TEST(Pause, PausesInAReplayChangeNothingOfPlay) {
  std::string dir = temp_dir();
  std::string level = game_dir() + "/campaign.cpn";
  std::string plain = read_all(std::string(KEYHOP_SOURCE_DIR) + "/levels/replays/campaign.rep");
  ASSERT_FALSE(plain.empty());
  int status;
  auto want = run_replay(dir, level, plain, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(want["outcome"], "end");

  const std::vector<pause_at> pauses = {
      {100, 500, "RU"}, {4000, 1, "."}, {4742, 300, "LS"}, {20000, 2000, "RUS"}};
  long added = 0;
  for (const pause_at &p : pauses) added += p.length + 2;
  auto got = run_replay(dir, level, with_pauses(plain, pauses), status);
  ASSERT_EQ(status, 0);
  for (const char *field :
       {"outcome", "level", "play_frames", "levels_won", "losses", "health", "keys", "checksum", "path"})
    EXPECT_EQ(got[field], want[field]) << field;
  EXPECT_EQ(std::stol(got["frames"]), std::stol(want["frames"]) + added);
}

// Esc while paused quits, and the state it leaves is that of the frames played before the pause.
TEST(Pause, EscWhilePausedQuits) {
  std::string dir = temp_dir();
  std::string level = game_dir() + "/01-steps.maz";
  int status;
  auto want = run_replay(dir, level, "8 .\n300 R\n", status);
  ASSERT_EQ(want["outcome"], "unfinished");
  auto got = run_replay(dir, level, "8 .\n300 R\n1 PR\n50 R\n1 Q\n", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(got["outcome"], "quit");
  EXPECT_EQ(got["checksum"], want["checksum"]);
  EXPECT_EQ(got["play_frames"], "308");
}

// In one process, as the game plays: a pause draws its caption, nothing moves and the picture stays while
// paused, however long, and only a fresh press of the pause key resumes (M31).
TEST(Pause, FocusLossPausesAndOnlyTheKeyResumes) {
  camera_rec cam;
  stand_on_floor(cam, 50, 500);
  enemy[0] = standing_enemy(700, 50 * TILE - 16);
  enemy[0].move = 1;  // walking, so that any frame played shows
  enemy[0].x_turn1 = 600;
  enemy[0].x_turn2 = 800;
  hold(ACT_RIGHT, 1);
  play_frame(cam);
  ASSERT_EQ(you.x, 501);

  for (bool by_focus : {false, true}) {
    SCOPED_TRACE(by_focus ? "focus lost" : "pause key");
    BITMAP *before = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    blit(screen, before, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    if (by_focus) {
      focus_lost = 1;
    } else {
      hold(ACT_PAUSE, 1);
    }
    EXPECT_FALSE(play_frame(cam));
    hold(ACT_PAUSE, 0);
    // The caption lies across the middle of the playfield; the rest, status bar and all, stays. Its three
    // lines: the word, the pause key and the options key.
    const int caption_h =
        2 * (PAUSE_BORDER_PX + PAUSE_PADDING_PX) + 3 * text_height(font) + 2 * PAUSE_LINE_GAP_PX;
    const int caption_top = (PLAY_H_PX - caption_h) / 2;
    int changed_rows = 0;
    for (int y = 0; y < SCREEN_H_PX; y++) {
      bool same = std::memcmp(screen->line[y], before->line[y], SCREEN_W_PX) == 0;
      bool in_caption = y >= caption_top && y < caption_top + caption_h;
      EXPECT_TRUE(same || in_caption) << "row " << y;
      changed_rows += same ? 0 : 1;
    }
    EXPECT_GT(changed_rows, 0) << "no caption";
    destroy_bitmap(before);
    const player_rec you_then = you;
    const enemy_rec enemy_then = enemy[0];
    const camera_rec cam_then = cam;
    BITMAP *shown = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    blit(screen, shown, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    hold(ACT_JUMP, 1);
    for (int i = 0; i < 300; i++) EXPECT_FALSE(play_frame(cam)) << i;
    EXPECT_EQ(std::memcmp(&you, &you_then, sizeof(you)), 0);
    EXPECT_EQ(std::memcmp(&enemy[0], &enemy_then, sizeof(enemy_rec)), 0);
    EXPECT_EQ(std::memcmp(&cam, &cam_then, sizeof(cam)), 0);
    for (int y = 0; y < SCREEN_H_PX; y++)
      ASSERT_EQ(std::memcmp(screen->line[y], shown->line[y], SCREEN_W_PX), 0) << "row " << y;
    destroy_bitmap(shown);
    hold(ACT_JUMP, 0);

    // The press that resumes plays no frame itself; the next one plays.
    hold(ACT_PAUSE, 1);
    EXPECT_FALSE(play_frame(cam));
    EXPECT_EQ(you.x, you_then.x);
    hold(ACT_PAUSE, 0);
    EXPECT_TRUE(play_frame(cam));
    EXPECT_EQ(you.x, you_then.x + 1);
  }
  release_keys();
}
