// Writing settings back into keyhop.cfg: comments, order, unknown and faulty lines kept, values changed in
// place or added, and what the reader then makes of the file.
#include "shell/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/input.h"
#include "shell/settings.h"
#include "support.h"

static std::string read_all(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

static void write_all(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A player's own file: comments above and between, blanks, odd spacing and case, an unknown name, a line
// the reader refuses, a setting given twice, and no ending on the last line.
static const char *const COMMENTED =
    "# keyhop settings, kept by hand\n"
    "\n"
    "  Volume=40\n"
    "# the keys\n"
    "key_jump   =   w   \n"
    "frobnicate = 3\n"
    "this line is not a setting\n"
    "timer = off\n"
    "VOLUME = 55\n"
    "speed = 75";

TEST(SettingsFile, ChangesValuesInPlaceAndKeepsEveryOtherByte) {
  struct change_case {
    const char *what;
    std::string text;
    std::vector<setting_line> values;
    std::string want;
  };
  const change_case cases[] = {
      {"every line of a name changes, in any case, its spacing before the value kept",
       COMMENTED,
       {{"volume", "90"}, {"key_jump", "up"}},
       "# keyhop settings, kept by hand\n\n  Volume=90\n# the keys\nkey_jump   =   up\nfrobnicate = 3\n"
       "this line is not a setting\ntimer = off\nVOLUME = 90\nspeed = 75"},
      {"a name no line has is added after a last line that had no ending",
       COMMENTED,
       {{"ghost", "on"}},
       std::string(COMMENTED) + "\nghost = on\n"},
      {"an empty file gets the lines alone",
       "",
       {{"timer", "on"}, {"scale", "3"}},
       "timer = on\nscale = 3\n"},
      {"CRLF lines keep their ending, and new lines take it",
       "# dos\r\ntimer = off\r\n",
       {{"timer", "on"}, {"ghost", "on"}},
       "# dos\r\ntimer = on\r\nghost = on\r\n"},
      {"a commented-out setting and a name inside a value are no setting",
       "# volume = 10\nkey_quit = esc # volume = 5\n",
       {{"volume", "20"}},
       "# volume = 10\nkey_quit = esc # volume = 5\nvolume = 20\n"},
      {"a line with no name before '=' is left alone", "= 5\n", {{"speed", "60"}}, "= 5\nspeed = 60\n"},
  };
  for (const change_case &c : cases) EXPECT_EQ(settings_text_with(c.text, c.values), c.want) << c.what;
}

// The round trip through the file: what the game writes, the reader takes back, and the player's
// comments and unknown lines are still there, in their order.
TEST(SettingsFile, WrittenFileReadsBackWithItsCommentsAndUnknownLines) {
  std::string path = temp_dir() + "/keyhop/keyhop.cfg";
  std::string why;
  std::filesystem::create_directories(temp_dir() + "/keyhop");
  write_all(path, COMMENTED);
  ASSERT_TRUE(write_settings(path, {{"volume", "25"}, {"key_jump", "j"}, {"ghost", "on"}}, why)) << why;
  std::string text = read_all(path);
  settings_parse_rec parsed = parse_settings(text, path);
  EXPECT_EQ(parsed.config.volume, 25);
  EXPECT_EQ(parsed.config.keys[ACT_JUMP], key_code_of("j"));
  EXPECT_TRUE(parsed.config.ghost);
  EXPECT_EQ(parsed.config.speed, 75);
  // The lines the player wrote that the game does not set, in their order, and nothing lost.
  size_t at = 0;
  for (const char *kept : {"# keyhop settings, kept by hand\n\n", "# the keys\n", "frobnicate = 3\n",
                           "this line is not a setting\n", "timer = off\n", "speed = 75\n"}) {
    size_t found = text.find(kept, at);
    ASSERT_NE(found, std::string::npos) << kept;
    at = found + std::string(kept).size();
  }
  // Written a second time with the same values, the file stays as it is.
  ASSERT_TRUE(write_settings(path, {{"volume", "25"}, {"key_jump", "j"}, {"ghost", "on"}}, why)) << why;
  EXPECT_EQ(read_all(path), text);
}

TEST(SettingsFile, WritesThroughLinksIntoNewFoldersAndRefusesWhatItCannotRead) {
  std::string dir = temp_dir();
  std::string why;
  // A missing folder is made, and the new file holds the values alone.
  std::string fresh = dir + "/config/keyhop/keyhop.cfg";
  ASSERT_TRUE(write_settings(fresh, {{"volume", "10"}}, why)) << why;
  EXPECT_EQ(read_all(fresh), "volume = 10\n");
  // A linked file is changed where it lives, its permissions kept; the link stays a link.
  std::string real = dir + "/dotfiles.cfg", link = dir + "/linked.cfg";
  write_all(real, "# mine\ntimer = off\n");
  chmod(real.c_str(), 0640);
  std::filesystem::create_symlink(real, link);
  ASSERT_TRUE(write_settings(link, {{"timer", "on"}}, why)) << why;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_all(real), "# mine\ntimer = on\n");
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A folder in the file's place, and a file too large to read whole, are not written over.
  std::string folder = dir + "/folder.cfg";
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(write_settings(folder, {{"timer", "on"}}, why));
  EXPECT_NE(why.find("folder.cfg"), std::string::npos) << why;
  std::string large = dir + "/large.cfg";
  std::string big(SETTINGS_MAX_BYTES + 10, '#');
  write_all(large, big);
  EXPECT_FALSE(write_settings(large, {{"timer", "on"}}, why));
  EXPECT_EQ(read_all(large), big);
}
