// The play mode from a chosen name, and the start folder from the program's path.
#include "shell/startup.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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
#include "sound/sound.h"
#include "support.h"
#include "world/events.h"

TEST(Startup, FindSubstring) {
  struct {
    const char *str, *text;
    int found;
  } cases[] = {
      {"ab", ".maz", 0}, {".maz", ".maz", 1}, {"x.mazy", ".maz", 1}, {"one.Maz", ".maz", 0}, {"", "", 1},
      {"a", "", 1},      {"", "a", 0},        {"aaab", "aab", 1},    {"abab", "abb", 0},
  };
  for (auto &c : cases) EXPECT_EQ(find_substring(c.str, c.text), c.found) << c.str << " / " << c.text;
}

// The play mode is searched for in the whole path, in lower or upper case, and a name with both is a
// campaign (Q1).
TEST(Startup, PlayModeFromTheChosenName) {
  struct {
    const char *name;
    int32_t mode;
  } cases[] = {
      {"/home/player/levels/one.maz", MODE_SINGLE},
      {"/home/player/levels/tour.cpn", MODE_CAMPAIGN},
      {"castle.mazes", MODE_SINGLE},
      {"ONE.MAZ", MODE_SINGLE},
      {"TOUR.CPN", MODE_CAMPAIGN},
      {"one.Maz", MODE_UNKNOWN},
      {"both.maz.cpn", MODE_CAMPAIGN},
      {"both.cpn.maz", MODE_CAMPAIGN},
      {"/home/player/old.cpn/one.maz", MODE_CAMPAIGN},
      {"level", MODE_UNKNOWN},
      {"", MODE_UNKNOWN},
  };
  for (auto &c : cases) EXPECT_EQ(mode_of(c.name), c.mode) << c.name;
}

// A path without '/' or with a folder too long for the buffer leaves the game where it was started (M1).
TEST(Startup, StartDirectory) {
  char dir[START_DIR_SIZE];
  start_directory("/home/player/game/play", dir);
  EXPECT_STREQ(dir, "/home/player/game");
  start_directory("./keyhop", dir);
  EXPECT_STREQ(dir, ".");
  start_directory("/play", dir);
  EXPECT_STREQ(dir, "");
  start_directory("keyhop", dir);
  EXPECT_STREQ(dir, "");

  // The longest folder that fits, and one character more, which leaves the game where it was started.
  std::string fits = "/" + std::string(START_DIR_SIZE - 2, 'a');
  start_directory((fits + "/keyhop").c_str(), dir);
  EXPECT_EQ(std::string(dir), fits);
  std::string too_long = fits + "b";
  std::memset(dir, 'x', sizeof(dir));
  start_directory((too_long + "/keyhop").c_str(), dir);
  EXPECT_STREQ(dir, "");
}

// The selector comes back on the folder of the name that could not be played, or the nearest folder above
// it that there is.
TEST(Startup, SelectorFolderOfTheLastChoice) {
  std::string dir = temp_dir();
  std::filesystem::create_directories(dir + "/own");
  std::ofstream(dir + "/own/mine.cpn") << "-end\n";
  const struct {
    std::string last, folder;
  } cases[] = {
      {dir + "/own/mien.cpn", dir + "/own/"},
      {dir + "/own/", dir + "/own/"},
      {dir + "/gone/deeper/x.maz", dir + "/"},
      {dir + "/own/mine.cpn/x.maz", dir + "/own/"},  // a "folder" that is no folder
      {"typo.maz", ""},
      {"gone/typo.maz", ""},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(selector_folder(c.last), c.folder) << c.last;
}

// A chosen path too long for the name buffer is refused, never cut short (M18).
TEST(Startup, ChosenNameFitsTheNameBuffer) {
  fresh_run();
  std::string longest(FILENAME_SIZE - 1, 'p');
  EXPECT_TRUE(take_chosen_name(longest.c_str()));
  EXPECT_EQ(std::string(filename), longest);
  EXPECT_FALSE(take_chosen_name((longest + "q").c_str()));
  EXPECT_EQ(std::string(filename), longest) << "a name too long leaves the buffer alone";
}
