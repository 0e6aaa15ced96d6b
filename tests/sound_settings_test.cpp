// The sound's two settings, sound and volume: from the file, from the environment, and bad values.
#include <cstdlib>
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
#include "shell/startup.h"
#include "sound/sound.h"
#include "support.h"
#include "world/events.h"

namespace {

struct sound_case {
  const char *file;  // the settings file's text
  // Null leaves the variable unset, while "" sets it to empty text. The row with "Off" and ""
  // expects the default volume and no message, so an empty variable counts as not given.
  const char *sound_env, *volume_env;
  bool sound;
  int volume;
  // Compared with the whole of standard output, so an empty string demands that nothing is
  // printed.
  std::string printed;
};

TEST(SoundSettings, FromTheFileTheEnvironmentAndBadValues) {
  const std::string path = temp_dir() + "/keyhop.cfg";
  const sound_case cases[] = {
      {"", nullptr, nullptr, true, VOLUME_DEFAULT, ""},
      // Both names are known to the file: a line of either is never called an unknown setting.
      {"sound = off\nvolume = 0\n", nullptr, nullptr, false, 0, ""},
      {"sound = ON\nvolume = 100\n", nullptr, nullptr, true, 100, ""},
      {"sound = off\nvolume = 30\n", "on", "55", true, 55, ""},
      {"", "Off", "", false, VOLUME_DEFAULT, ""},
      {"sound = loud\n", nullptr, nullptr, true, VOLUME_DEFAULT,
       ("Unknown value \"loud\" for sound in " + path + ":1 (allowed: on or off); using \"on\"\n")},
      {"", nullptr, "101", true, VOLUME_DEFAULT,
       "Unknown value \"101\" for KEYHOP_VOLUME (allowed: a whole number from 0 to 100); using \"80\"\n"},
      {"volume = -1\n", nullptr, nullptr, true, VOLUME_DEFAULT,
       ("Unknown value \"-1\" for volume in " + path +
        ":1 (allowed: a whole number from 0 to 100); using \"80\"\n")},
      {"volume = 5x\n", nullptr, nullptr, true, VOLUME_DEFAULT,
       ("Unknown value \"5x\" for volume in " + path +
        ":1 (allowed: a whole number from 0 to 100); using \"80\"\n")},
  };
  for (const sound_case &c : cases) {
    SCOPED_TRACE(std::string(c.file) + " sound=" + (c.sound_env ? c.sound_env : "-") +
                 " volume=" + (c.volume_env ? c.volume_env : "-"));
    std::ofstream(path) << c.file;
    c.sound_env ? setenv("KEYHOP_SOUND", c.sound_env, 1) : unsetenv("KEYHOP_SOUND");
    c.volume_env ? setenv("KEYHOP_VOLUME", c.volume_env, 1) : unsetenv("KEYHOP_VOLUME");
    testing::internal::CaptureStdout();
    game_config s = read_settings(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(s.sound, c.sound);
    EXPECT_EQ(s.volume, c.volume);
  }
  unsetenv("KEYHOP_SOUND");
  unsetenv("KEYHOP_VOLUME");
}

}  // namespace
