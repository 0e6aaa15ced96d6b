// Saved campaign progress: its folder, saving and forgetting, damaged files, runs at once, and saves killed.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/records.h"
#include "support.h"

namespace fs = std::filesystem;

static std::string read_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets an environment variable for one scope, putting back what was there.
class env_var {
 public:
  env_var(const char *name, const char *value) : name_(name) {
    const char *old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~env_var() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char *name_;
  bool had_;
  std::string old_;
};

TEST(Progress, FolderFromTheEnvironment) {
  struct {
    const char *state, *home, *folder;
  } cases[] = {
      {"/state", "/home/p", "/state/keyhop"},
      {nullptr, "/home/p", "/home/p/.local/state/keyhop"},
      {"relative/state", "/home/p", "/home/p/.local/state/keyhop"},
      {"", "/home/p", "/home/p/.local/state/keyhop"},
      {nullptr, nullptr, ""},
  };
  for (auto &c : cases) {
    env_var state("XDG_STATE_HOME", c.state);
    env_var home("HOME", c.home);
    EXPECT_EQ(progress_folder(), c.folder) << (c.state ? c.state : "(unset)");
  }
}

// The next level's place is saved at a win, forgotten at the end, written whole (M25).
TEST(Progress, SavedForgottenAndWrittenWhole) {
  std::string folder = temp_dir() + "/state/keyhop";
  EXPECT_TRUE(read_progress(folder).empty()) << "no file is no progress";
  ASSERT_TRUE(store_progress(folder, "/levels/tour.cpn", 2));
  ASSERT_TRUE(store_progress(folder, "/levels/two words.cpn", 7));
  ASSERT_TRUE(store_progress(folder, "/levels/tour.cpn", 3));
  EXPECT_EQ(read_progress(folder), (progress_map{{"/levels/tour.cpn", 3}, {"/levels/two words.cpn", 7}}));
  ASSERT_TRUE(store_progress(folder, "/levels/tour.cpn", 0));
  EXPECT_EQ(read_progress(folder), (progress_map{{"/levels/two words.cpn", 7}}));
  // Only the file and its lock remain: every temporary file went into place.
  std::vector<std::string> names;
  for (const fs::directory_entry &e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"progress", "progress.lock"}));
}

// A damaged line costs only itself (M55): the good lines are read and kept by the next save, which sets
// the damaged ones aside as they stood; an over-size file is set aside whole. A folder or a pipe in the
// file's place is neither waited on nor replaced. Each reading and each save that finds damage says so in
// one line naming the file.
TEST(Progress, DamagedLinesAreSetAsideAndGoodOnesKept) {
  std::string folder = temp_dir() + "/damaged-progress";
  std::string file = folder + "/progress";
  const std::string too_large = "# " + std::string(1 << 20, '#') + "\n2 /levels/a.cpn\n";
  enum { TEXT, FOLDER, PIPE };
  struct {
    const char *name;
    int kind;
    std::string contents;
    progress_map read;
    std::string aside;
  } cases[] = {
      {"words", TEXT, "continue at two\n", {}, "continue at two\n"},
      {"position 1", TEXT, "1 /levels/tour.cpn\n", {}, "1 /levels/tour.cpn\n"},
      {"relative path", TEXT, "3 levels/tour.cpn\n", {}, "3 levels/tour.cpn\n"},
      {"huge position", TEXT, "99999999999 /levels/tour.cpn\n", {}, "99999999999 /levels/tour.cpn\n"},
      {"binary", TEXT, std::string("\0\x01\xff 2 /x\n", 9), {}, std::string("\0\x01\xff 2 /x\n", 9)},
      {"good lines and one cut short",
       TEXT,
       "2 /levels/a.cpn\n5 /levels/c.cpn\n3",
       {{"/levels/a.cpn", 2}, {"/levels/c.cpn", 5}},
       "3\n"},
      {"over 1 MiB", TEXT, too_large, {}, too_large},
      {"a folder", FOLDER, "", {}, ""},
      {"a pipe", PIPE, "", {}, ""},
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
    testing::internal::CaptureStdout();
    progress_map got = read_progress(folder);
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.read);
    EXPECT_NE(said.find(file), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    testing::internal::CaptureStdout();
    bool stored = store_progress(folder, "/levels/b.cpn", 4);
    said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(file), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    if (c.kind != TEXT) {
      EXPECT_FALSE(stored);
      EXPECT_EQ(fs::status(file).type(), c.kind == FOLDER ? fs::file_type::directory : fs::file_type::fifo);
      continue;
    }
    EXPECT_TRUE(stored);
    progress_map kept = c.read;
    kept["/levels/b.cpn"] = 4;
    EXPECT_EQ(read_progress(folder), kept);
    EXPECT_EQ(read_text(folder + "/progress.damaged"), c.aside);
  }
}

// Two runs saving at once, each its own campaign, many times over: the file stays whole and keeps both.
TEST(Progress, TwoRunsAtOnceKeepBoth) {
  std::string folder = temp_dir() + "/keyhop";
  constexpr int SAVES = 200;
  pid_t runs[2];
  for (int r = 0; r < 2; r++) {
    runs[r] = fork();
    ASSERT_GE(runs[r], 0);
    if (runs[r] == 0) {
      std::string campaign = "/levels/run" + std::to_string(r) + ".cpn";
      bool ok = true;
      for (int i = 2; i < 2 + SAVES; i++) ok = store_progress(folder, campaign, i) && ok;
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t run : runs) {
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  testing::internal::CaptureStdout();
  progress_map got = read_progress(folder);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << read_text(folder + "/progress");
  EXPECT_EQ(got, (progress_map{{"/levels/run0.cpn", SAVES + 1}, {"/levels/run1.cpn", SAVES + 1}}));
}

static std::vector<std::string> names_in(const std::string &folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry &e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// What saves killed before their rename leave, and the next save of each store: it removes its own
// temporary files, and leaves the other store's (which has a lock of its own), other names, links and
// folders (M41).
TEST(Progress, TheNextSaveRemovesTheTemporariesOfKilledSaves) {
  const std::string folder = temp_dir() + "/keyhop";
  fs::create_directories(folder);
  const record_key level{RECORD_LEVEL, 0x0123456789abcdefull, false};
  const std::string best_replay = record_id(level) + "-77.rep", best_ghost = record_id(level) + "-77.ghost";
  enum { KEPT, BY_PROGRESS, BY_RECORDS };
  struct {
    std::string name;
    int removed;
  } cases[] = {
      {"progress.Ab12Cd", BY_PROGRESS},
      {"progress.zzzzzz", BY_PROGRESS},
      {"records.Q1w2E3", BY_RECORDS},
      {best_replay + ".Xy12ab", BY_RECORDS},
      {best_ghost + ".000000", BY_RECORDS},
      {"progress.Ab12C", KEPT},
      {"progress.Ab12Cde", KEPT},
      {"progress.Ab-2Cd", KEPT},
      {"notes.Ab12Cd", KEPT},
      {"progress.link01", KEPT},
      {"progress.dir001", KEPT},
  };
  for (auto &c : cases) {
    if (c.name == "progress.link01")
      fs::create_symlink("notes.Ab12Cd", folder + "/" + c.name);
    else if (c.name == "progress.dir001")
      fs::create_directory(folder + "/" + c.name);
    else
      std::ofstream(folder + "/" + c.name) << "cut short";
  }
  std::vector<std::string> after_progress = {"progress", "progress.lock"}, after_records;
  for (auto &c : cases)
    if (c.removed != BY_PROGRESS) after_progress.push_back(c.name);
  for (auto &c : cases)
    if (c.removed == KEPT) after_records.push_back(c.name);
  after_records.insert(after_records.end(),
                       {"progress", "progress.lock", "records", "records.lock", best_replay, best_ghost});
  std::sort(after_progress.begin(), after_progress.end());
  std::sort(after_records.begin(), after_records.end());

  ASSERT_TRUE(store_progress(folder, "/levels/tour.cpn", 2));
  EXPECT_EQ(names_in(folder), after_progress);
  ASSERT_EQ(store_record(folder, level, 77, "77 .\n", "ghost"), RECORD_NEW_BEST);
  EXPECT_EQ(names_in(folder), after_records);
}

// Saves killed again and again at any point: after the next whole save only the file and its lock remain.
TEST(Progress, SavesKilledAtAnyPointLeaveNothingBehind) {
  const std::string folder = temp_dir() + "/keyhop";
  constexpr int KILLS = 40;
  size_t most_left = 0;
  for (int k = 0; k < KILLS; k++) {
    pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0)
      for (int i = 2;; i++) store_progress(folder, "/levels/tour.cpn", i);
    usleep(1000 + 500 * k);
    kill(saver, SIGKILL);
    ASSERT_EQ(waitpid(saver, nullptr, 0), saver);
    if (fs::exists(folder)) most_left = std::max(most_left, names_in(folder).size());
  }
  testing::internal::CaptureStdout();
  ASSERT_TRUE(store_progress(folder, "/levels/tour.cpn", 5));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"progress", "progress.lock"}));
  std::printf("%d kills; at most %zu files in the folder between them\n", KILLS, most_left);
}
