// Datafiles replaced over and over while they are loaded, as when the art is rebuilt while a tool runs:
// every load takes one whole file, checked, and the library is never given a file that was not (M40).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "crafted_datafile.h"
#include "sound/sound.h"
#include "support.h"

namespace {

constexpr int IN_PROCESS_LOADS = 1000;
constexpr int TOOL_STARTS = 60;

std::string file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Puts a good and a broken file at path in turn, each by a rename over it, until it is stopped.
class swapper {
 public:
  swapper(const std::string &path, const std::string &good, const std::string &broken) : path_(path) {
    std::ofstream(path + ".good", std::ios::binary) << good;
    std::ofstream(path + ".broken", std::ios::binary) << broken;
    std::filesystem::copy_file(path + ".good", path, std::filesystem::copy_options::overwrite_existing);
    thread_ = std::thread([this] {
      for (long n = 0; !stop_; n++) {
        std::string from = path_ + (n % 2 == 0 ? ".broken" : ".good"), temp = path_ + ".next";
        if (link(from.c_str(), temp.c_str()) == 0 && std::rename(temp.c_str(), path_.c_str()) == 0) swaps_++;
      }
    });
  }
  ~swapper() {
    stop_ = true;
    thread_.join();
  }
  long swaps() const { return swaps_; }

 private:
  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<long> swaps_{0};
  std::thread thread_;
};

// The game's objects with a colour depth of 7 at the unused index: the library's loader frees it twice.
std::string broken_graphics() {
  std::vector<crafted_object> objects = game_objects();
  objects[OBJ_UNUSED].chunk = bitmap_chunk(7, 1, 1);
  return datafile_bytes(objects);
}

// The built sounds with a first property as long as a file can say: the library's loader frees twice.
std::string broken_sounds(std::string bytes) {
  const size_t property_size_at = 4 + 4 + 4 + 8;
  for (int i = 0; i < 4; i++) bytes[property_size_at + i] = "\x7f\xff\xff\xff"[i];
  return bytes;
}

TEST(DatafileSwap, GraphicsLoadedWhileTheFileIsReplaced) {
  const std::string path = temp_dir() + "/" + DATAFILE_NAME;
  swapper swapping(path, file_bytes(game_dir() + "/" + DATAFILE_NAME), broken_graphics());
  int loaded = 0, refused = 0;
  for (int i = 0; i < IN_PROCESS_LOADS; i++) {
    const char *problem = nullptr;
    DATAFILE *d = load_game_datafile(path.c_str(), &problem);
    ASSERT_NE(problem, nullptr);
    if (d != nullptr) {
      EXPECT_STREQ(problem, "");
      EXPECT_STREQ(datafile_problem(d), "");
      unload_datafile(d);
      loaded++;
    } else {
      EXPECT_STREQ(problem,
                   (path + ": object 9 is a bitmap of 7-bit colour; the game's pictures are 8-bit").c_str());
      refused++;
    }
  }
  EXPECT_GT(swapping.swaps(), 0);
  std::printf("%d loads while the file was swapped %ld times: %d loaded, %d refused\n", IN_PROCESS_LOADS,
              swapping.swaps(), loaded, refused);
}

TEST(DatafileSwap, SoundsLoadedWhileTheFileIsReplaced) {
  const std::string good = file_bytes(game_dir() + "/" + SOUND_DATAFILE_NAME);
  const std::string path = temp_dir() + "/" + SOUND_DATAFILE_NAME;
  swapper swapping(path, good, broken_sounds(good));
  int loaded = 0;
  for (int i = 0; i < IN_PROCESS_LOADS; i++) {
    DATAFILE *d = load_sound_datafile(path.c_str());
    if (d == nullptr) continue;
    int samples = 0;
    while (d[samples].type == DAT_SAMPLE) samples++;
    EXPECT_EQ(samples, EVENT_COUNT);
    unload_datafile(d);
    loaded++;
  }
  EXPECT_GT(swapping.swaps(), 0);
  std::printf("%d loads while the file was swapped %ld times: %d loaded\n", IN_PROCESS_LOADS,
              swapping.swaps(), loaded);
}

// Each tool that loads the datafile started again and again beside one being swapped: it does its work
// or it says what is wrong with the datafile, and it is never stopped by a signal (M40).
TEST(DatafileSwap, ToolsStartedWhileTheFileIsReplaced) {
  const std::string dir = temp_dir(), build = std::filesystem::path(game_dir()).parent_path().string();
  // The runner and the solver load the datafile beside them, so they are copied there.
  for (const char *tool : {"keyhop-replay", "keyhop-solve"})
    std::filesystem::copy_file(game_dir() + "/" + tool, dir + "/" + tool);
  // A floor with the exit three cells right of the start, which the solver reaches at once.
  fresh_run();
  for (int c = 5; c < 20; c++) cell(c, 50) = T_WALL1;
  cell(10, 49) = T_START;
  cell(13, 49) = T_EXIT;
  write_level(dir + "/level.maz");
  std::filesystem::create_directory(dir + "/tiles");
  std::ofstream(dir + "/input.rep") << "1 Q\n";
  std::ofstream(dir + "/goals.way") << "exit\n";
  const std::string datafile = dir + "/" + DATAFILE_NAME;
  const std::vector<std::vector<std::string>> starts = {
      {dir + "/keyhop-replay", dir + "/level.maz", dir + "/input.rep"},
      {dir + "/keyhop-solve", dir + "/level.maz", dir + "/goals.way"},
      {build + "/tools/icon/keyhop-icon", datafile, "16", dir + "/icon.png"},
      {build + "/tools/tileset/keyhop-tileset", datafile, dir + "/tiles"},
  };
  swapper swapping(datafile, file_bytes(game_dir() + "/" + DATAFILE_NAME), broken_graphics());
  for (const std::vector<std::string> &args : starts) {
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int statuses[2] = {0, 0};
    for (int i = 0; i < TOOL_STARTS; i++) {
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status)) << args[0] << ", start " << i << ": ended by signal "
                                     << WTERMSIG(status);
      ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1)
          << args[0] << ": " << WEXITSTATUS(status);
      statuses[WEXITSTATUS(status)]++;
    }
    std::printf("%s: %d starts, %d with status 0, %d with status 1\n",
                std::filesystem::path(args[0]).filename().c_str(), TOOL_STARTS, statuses[0], statuses[1]);
  }
  EXPECT_GT(swapping.swaps(), 0);
}

}  // namespace
