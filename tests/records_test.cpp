// Best times: the fastest run kept with its replay, levels known by content, damaged files, runs at once.
#include "shell/records.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support.h"

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, so a missing replay shows up as a failed comparison.
static std::string read_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Directory order is unspecified, so the names are sorted before a test compares them with a fixed
// list.
static std::vector<std::string> names_in(const std::string &folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry &e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// LEVEL and ASSISTED share one hash and differ only in the last flag, so a lookup that ignored the
// flag would mix up their times.
static const record_key LEVEL{RECORD_LEVEL, 0x0123456789abcdefull, false};
static const record_key ASSISTED{RECORD_LEVEL, 0x0123456789abcdefull, true};
static const record_key CAMPAIGN{RECORD_CAMPAIGN, 0xfedcba9876543210ull, false};

// The first win is kept, a slower or equal one leaves it, a faster one replaces the time and the replay;
// an assisted run and a campaign keep times of their own.
TEST(Records, TheFastestRunIsKeptWithItsReplay) {
  std::string folder = temp_dir() + "/state/keyhop";
  // Nothing has been stored yet, so both lookups have to cope with having no records to read.
  EXPECT_TRUE(read_records(folder).empty()) << "no file is no best time";
  EXPECT_FALSE(best_record(folder, LEVEL));
  struct {
    record_key key;
    long frames;
    record_result result;
    // What LEVEL holds after the step, whichever key the step stored: the assisted 300 and the
    // campaign's 9000 both leave it at 500.
    long best;
  } steps[] = {
      {LEVEL, 500, RECORD_NEW_BEST, 500},     {LEVEL, 600, RECORD_NOT_BETTER, 500},
      {LEVEL, 500, RECORD_NOT_BETTER, 500},   {ASSISTED, 300, RECORD_NEW_BEST, 500},
      {CAMPAIGN, 9000, RECORD_NEW_BEST, 500}, {LEVEL, 420, RECORD_NEW_BEST, 420},
  };
  for (auto &s : steps) {
    // The frame count is written into the replay and the ghost, so reading them back tells which
    // run they came from. After the refused 600 the replay must still read "# run of 500" and "500
    // R".
    std::string replay = "# run of " + std::to_string(s.frames) + "\n" + std::to_string(s.frames) + " R\n";
    SCOPED_TRACE(record_id(s.key) + " " + std::to_string(s.frames));
    EXPECT_EQ(store_record(folder, s.key, s.frames, replay, "ghost " + std::to_string(s.frames)), s.result);
    std::optional<best_rec> best = best_record(folder, LEVEL);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->play_frames, s.best);
    EXPECT_EQ(read_text(best->replay),
              "# run of " + std::to_string(s.best) + "\n" + std::to_string(s.best) + " R\n");
    EXPECT_EQ(read_text(best->ghost), "ghost " + std::to_string(s.best));
  }
  EXPECT_EQ(read_records(folder), (records_map{{"level-0123456789abcdef", 420},
                                               {"level-0123456789abcdef-assisted", 300},
                                               {"campaign-fedcba9876543210", 9000}}));
  // The replaced replay is gone and every temporary file went into place.
  EXPECT_EQ(
      names_in(folder),
      (std::vector<std::string>{"campaign-fedcba9876543210-9000.ghost", "campaign-fedcba9876543210-9000.rep",
                                "level-0123456789abcdef-420.ghost", "level-0123456789abcdef-420.rep",
                                "level-0123456789abcdef-assisted-300.ghost",
                                "level-0123456789abcdef-assisted-300.rep", "records", "records.lock"}));
}

// A level is known by what its file holds: a copy under another name is the same level, one changed cell
// or enemy is another.
TEST(Records, ALevelIsKnownByItsContent) {
  std::string folder = temp_dir();
  fresh_run();
  cell(3, 4) = T_WALL1;
  cell(5, 5) = T_START;
  write_level(folder + "/a.maz");
  write_level(folder + "/copy of a.maz");
  cell(6, 4) = T_WALL2;
  write_level(folder + "/wall.maz");
  // The wall is taken out again before the enemy goes in, so enemy.maz differs from a.maz by the
  // enemy alone.
  cell(6, 4) = T_EMPTY;
  enemy[0] = standing_enemy(80, 64);
  write_level(folder + "/enemy.maz");
  std::vector<uint64_t> hashes;
  for (const char *name : {"a.maz", "copy of a.maz", "wall.maz", "enemy.maz"}) {
    // The state left by the level before is cleared first, so the hash can't depend on the order
    // in which the files are loaded.
    fresh_run();
    std::snprintf(filename, sizeof(filename), "%s/%s", folder.c_str(), name);
    ASSERT_EQ(start_level(), LEVEL_READY) << name;
    hashes.push_back(level_content_hash());
  }
  EXPECT_EQ(hashes[0], hashes[1]);
  EXPECT_NE(hashes[0], hashes[2]);
  EXPECT_NE(hashes[0], hashes[3]);
  EXPECT_NE(hashes[2], hashes[3]);
}

// A damaged line costs only itself (M55): the good lines are read and kept at the next save, which sets
// the damaged ones aside as they stood and removes the best runs' files that no line names (M56); an
// over-size file is set aside whole. A folder or a pipe in the file's place is neither read nor replaced.
// Each reading and each save that finds damage says so in one line naming the file.
TEST(Records, DamagedLinesAreSetAsideAndGoodOnesKept) {
  std::string folder = temp_dir() + "/damaged";
  std::string file = folder + "/records";
  const std::string good = "level-0123456789abcdef 50\ncampaign-0123456789abcdef 900\n";
  const records_map good_kept = {{"level-0123456789abcdef", 50}, {"campaign-0123456789abcdef", 900}};
  const std::string too_large = "# " + std::string(1 << 20, '#') + "\n" + good;
  enum { TEXT, FOLDER, PIPE };
  struct {
    const char *name;
    int kind;
    std::string contents;
    records_map read;   // what a reading keeps
    std::string aside;  // what the save sets aside in records.damaged
    bool replaced;      // the save writes the file again
  } cases[] = {
      {"words", TEXT, "fastest ever\n", {}, "fastest ever\n", true},
      {"short hash", TEXT, "level-0123 50\n", {}, "level-0123 50\n", true},
      {"unknown kind", TEXT, "world-0123456789abcdef 50\n", {}, "world-0123456789abcdef 50\n", true},
      {"upper-case hash", TEXT, "level-0123456789ABCDEF 50\n", {}, "level-0123456789ABCDEF 50\n", true},
      {"zero frames", TEXT, "level-0123456789abcdef 0\n", {}, "level-0123456789abcdef 0\n", true},
      {"past the longest replay",
       TEXT,
       "level-0123456789abcdef 3272728\n",
       {},
       "level-0123456789abcdef 3272728\n",
       true},
      {"binary", TEXT, std::string("\0\x01\xff 2\n", 6), {}, std::string("\0\x01\xff 2\n", 6), true},
      {"good lines and one cut short", TEXT, good + "level-01234567", good_kept, "level-01234567\n", true},
      {"a bad line between good ones", TEXT,
       "level-0123456789abcdef 50\nlevel-x 4\ncampaign-0123456789abcdef 900\n", good_kept, "level-x 4\n",
       true},
      {"over 1 MiB", TEXT, too_large, {}, too_large, true},
      {"a folder", FOLDER, "", {}, "", false},
      {"a pipe", PIPE, "", {}, "", false},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (c.kind == FOLDER) fs::create_directory(file);
    if (c.kind == PIPE) {
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    if (c.kind == TEXT) std::ofstream(file, std::ios::binary) << c.contents;
    // The best runs of the good lines, and files that no line names: one killed save's, one of a time
    // beaten long ago.
    for (const char *name : {"level-0123456789abcdef-50.rep", "level-0123456789abcdef-50.ghost",
                             "campaign-0123456789abcdef-900.rep", "level-0123456789abcdef-61.rep",
                             "level-0123456789abcdef-61.ghost", "notes.rep"})
      std::ofstream(folder + "/" + name) << name;
    testing::internal::CaptureStdout();
    records_map got = read_records(folder);
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.read);
    EXPECT_NE(said.find(file), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    testing::internal::CaptureStdout();
    record_result stored = store_record(folder, LEVEL, 40, "40 R\n", "ghost");
    said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(file), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    if (!c.replaced) {
      EXPECT_EQ(stored, RECORD_FAILED);
      EXPECT_EQ(fs::status(file).type(), c.kind == FOLDER ? fs::file_type::directory : fs::file_type::fifo);
      continue;
    }
    EXPECT_EQ(stored, RECORD_NEW_BEST);
    records_map kept = c.read;
    kept["level-0123456789abcdef"] = 40;
    EXPECT_EQ(read_records(folder), kept);
    EXPECT_EQ(read_text(folder + "/records.damaged"), c.aside);
    std::vector<std::string> want = {"level-0123456789abcdef-40.ghost",
                                     "level-0123456789abcdef-40.rep",
                                     "notes.rep",
                                     "records",
                                     "records.damaged",
                                     "records.lock"};
    if (kept.count("campaign-0123456789abcdef") != 0)
      want.insert(want.begin(), "campaign-0123456789abcdef-900.rep");
    EXPECT_EQ(names_in(folder), want) << "the runs no line names are gone, the beaten 50 with them";
    // Damage found again is set aside beside the first, which stays as it was.
    std::ofstream(file, std::ios::app) << "level-again\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(store_record(folder, LEVEL, 30, "30 R\n", "ghost"), RECORD_NEW_BEST);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(read_text(folder + "/records.damaged"), c.aside);
    EXPECT_EQ(read_text(folder + "/records.damaged.2"), "level-again\n");
  }
}

// Two games winning at once, many times over, each its own level and both one shared level: nothing is
// lost and the shared level keeps the fastest of either.
TEST(Records, TwoGamesWinningAtOnceLoseNothing) {
  std::string folder = temp_dir() + "/keyhop";
  constexpr int WINS = 150;
  pid_t runs[2];
  for (int r = 0; r < 2; r++) {
    runs[r] = fork();
    ASSERT_GE(runs[r], 0);
    if (runs[r] == 0) {
      record_key own{RECORD_LEVEL, (uint64_t)r + 1, false};
      bool ok = true;
      for (int i = 0; i < WINS; i++) {
        // Run 0 counts 10000, 9998 down to 9702 and run 1 counts 9999, 9997 down to 9701. The two
        // never tie, and both get faster with every win.
        long frames = 10000 - i * 2 - r;
        std::string replay = std::to_string(frames) + " .\n";
        // The call stands before "&& ok" so that it still runs after an earlier failure. A run's
        // own level must improve every time, while the shared one may already hold a faster time
        // from the other run, so there only RECORD_FAILED counts against it.
        ok = store_record(folder, own, frames, replay, "") == RECORD_NEW_BEST && ok;
        ok = store_record(folder, CAMPAIGN, frames, replay, "") != RECORD_FAILED && ok;
      }
      // The child leaves here without running the rest of the test or the exit handlers copied
      // from the parent. Its exit status is how it reports a failure.
      _exit(ok ? 0 : 1);
    }
  }
  // Both children must have ended before the folder is read, or the final times might not be there
  // yet.
  for (pid_t run : runs) {
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  testing::internal::CaptureStdout();
  records_map got = read_records(folder);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << read_text(folder + "/records");
  // With 150 wins the last step is 149, so last0 is 10000 - 298 = 9702 and last1 is 9701, which is
  // also the shared best.
  long last0 = 10000 - (WINS - 1) * 2, last1 = last0 - 1;
  EXPECT_EQ(got, (records_map{{"level-0000000000000001", last0},
                              {"level-0000000000000002", last1},
                              {"campaign-fedcba9876543210", last1}}));
  std::optional<best_rec> shared = best_record(folder, CAMPAIGN);
  ASSERT_TRUE(shared);
  EXPECT_EQ(read_text(shared->replay), std::to_string(last1) + " .\n");
  // Three keys with two files each, plus two, make 8. A beaten replay or a temporary file left
  // over from the race would raise the count.
  EXPECT_EQ(names_in(folder).size(), 8u) << "three replays and their ghosts, the records file and its lock";
}
