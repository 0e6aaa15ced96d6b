// The installed tree: everything in its place, and the launcher starting a game that finds its data.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support.h"

namespace fs = std::filesystem;

static std::string read_text(const fs::path &p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a shell command with a time limit; its exit status.
static int run(const std::string &command) {
  int status = std::system(("timeout 120 bash -c '" + command + "'").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Playing the installed tree through its launcher is the end-to-end case e2e_installed.
TEST(Install, EverythingInItsPlace) {
  fs::path work = temp_dir();
  fs::path prefix = work / "prefix";
  fs::path build = fs::path(game_dir()).parent_path();
  ASSERT_EQ(run("cmake --install \"" + build.string() + "\" --prefix \"" + prefix.string() + "\" >/dev/null"),
            0);

  fs::path game = prefix / "lib/keyhop";
  for (const char *f : {"keyhop", "tolvi2.dat"}) EXPECT_TRUE(fs::is_regular_file(game / f)) << f;
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/applications/keyhop.desktop"));
  for (const char *size : {"64x64", "128x128"}) {
    fs::path icon = prefix / "share/icons/hicolor" / size / "apps/keyhop.png";
    EXPECT_EQ(read_text(icon).substr(1, 3), "PNG") << icon;
  }
  fs::path launcher = prefix / "bin/keyhop";
  ASSERT_TRUE(fs::is_regular_file(launcher));
  EXPECT_NE(fs::status(launcher).permissions() & fs::perms::owner_exec, fs::perms::none);
  std::string desktop = read_text(prefix / "share/applications/keyhop.desktop");
  EXPECT_NE(desktop.find("\nExec=keyhop %f\n"), std::string::npos);
  EXPECT_NE(desktop.find("\nIcon=keyhop\n"), std::string::npos);

  // Every shipped level lies beside the program, and nothing else that lies beside the built game.
  std::set<std::string> shipped, installed;
  for (const fs::directory_entry &e : fs::directory_iterator(fs::path(KEYHOP_SOURCE_DIR) / "levels")) {
    std::string ext = e.path().extension().string();
    if (ext == ".lvl") shipped.insert(e.path().stem().string() + ".maz");
    if (ext == ".cpn") shipped.insert(e.path().filename().string());
  }
  for (const fs::directory_entry &e : fs::directory_iterator(game)) {
    std::string ext = e.path().extension().string();
    if (ext == ".maz" || ext == ".cpn") installed.insert(e.path().filename().string());
  }
  EXPECT_FALSE(shipped.empty());
  EXPECT_EQ(installed, shipped);

  // A winning replay of every shipped level and campaign lies beside them, as in levels/replays.
  for (const std::string &level : shipped) {
    std::string replay = fs::path(level).stem().string() + ".rep";
    EXPECT_EQ(read_text(game / "replays" / replay),
              read_text(fs::path(KEYHOP_SOURCE_DIR) / "levels/replays" / replay))
        << replay;
    EXPECT_FALSE(read_text(game / "replays" / replay).empty()) << replay;
  }
}

static fs::path install_into(const fs::path &prefix) {
  fs::path build = fs::path(game_dir()).parent_path();
  EXPECT_EQ(run("cmake --install \"" + build.string() + "\" --prefix \"" + prefix.string() + "\" >/dev/null"),
            0);
  return prefix;
}

// A level of one floor with the exit three cells right of the start.
static std::string short_walk_level() {
  std::string text = "grid\n";
  for (int r = 0; r < MAP_H; r++) {
    std::string row(MAP_W, r == 50 ? '#' : '.');
    if (r == 49) {
      row[10] = 'S';
      row[13] = 'E';
    }
    text += row + "\n";
  }
  return text;
}

// The level tools on the PATH and the editor's extension, from an installed tree that has moved, called
// from another folder: a level built, solved and won, and a shipped level through the editor unchanged.
TEST(Install, LevelToolsAndEditorExtensionWorkFromTheInstalledTree) {
  fs::path work = temp_dir();
  install_into(work / "prefix");
  fs::path tree = work / "moved";
  fs::rename(work / "prefix", tree);
  fs::path away = work / "away";
  fs::create_directories(away);
  std::ofstream(away / "walk.lvl") << short_walk_level();
  std::ofstream(away / "walk.way") << "exit\n";
  std::string in_away = "cd \"" + away.string() + "\" && PATH=\"" + (tree / "bin").string() + ":$PATH\" ";
  ASSERT_EQ(run(in_away + "keyhop-level build walk.lvl walk.maz"), 0);
  ASSERT_EQ(run(in_away + "keyhop-solve walk.maz walk.way >walk.rep 2>/dev/null"), 0);
  ASSERT_EQ(run(in_away + "keyhop-replay walk.maz walk.rep >outcome.txt"), 0);
  EXPECT_EQ(read_text(away / "outcome.txt").substr(0, 13), "outcome: won\n");

  fs::path extensions = work / "config/tiled/extensions";
  fs::create_directories(extensions);
  fs::create_directory_symlink(tree / "share/keyhop/tiled", extensions / "keyhop");
  // The editor's lock files go into a temporary folder of the test's own, removed with it.
  for (const char *dir : {"data", "runtime", "tmp"}) fs::create_directories(work / dir);
  fs::permissions(work / "runtime", fs::perms::owner_all);
  std::string tiled = "XDG_CONFIG_HOME=\"" + (work / "config").string() + "\" XDG_DATA_HOME=\"" +
                      (work / "data").string() + "\" XDG_RUNTIME_DIR=\"" + (work / "runtime").string() +
                      "\" TMPDIR=\"" + (work / "tmp").string() +
                      "\" QT_QPA_PLATFORM=offscreen tiled --export-map ";
  fs::path level = tree / "lib/keyhop/02-keys.maz";
  ASSERT_EQ(run(in_away + tiled + "tmx \"" + level.string() + "\" keys.tmx 2>/dev/null"), 0);
  ASSERT_EQ(run(in_away + tiled + "keyhop keys.tmx keys.maz 2>/dev/null"), 0);
  EXPECT_EQ(read_text(away / "keys.maz"), read_text(level));
}

// The desktop's own tools accept the entry and the file types, and the types claim both extensions.
TEST(Install, DesktopEntryAndFileTypesValidate) {
  fs::path work = temp_dir();
  fs::path prefix = install_into(work / "prefix");
  fs::path report = work / "report.txt";
  EXPECT_EQ(run("desktop-file-validate \"" + (prefix / "share/applications/keyhop.desktop").string() +
                "\" >\"" + report.string() + "\" 2>&1"),
            0);
  EXPECT_EQ(read_text(report), "");
  // Run as the desktop would, with the prefix among its data folders: any complaint about the file fails.
  EXPECT_EQ(run("XDG_DATA_DIRS=\"" + (prefix / "share").string() + "\" update-mime-database \"" +
                (prefix / "share/mime").string() + "\" >\"" + report.string() + "\" 2>&1"),
            0);
  EXPECT_EQ(read_text(report), "");
  std::string globs = read_text(prefix / "share/mime/globs2");
  EXPECT_NE(globs.find(":application/x-keyhop-level:*.maz\n"), std::string::npos) << globs;
  EXPECT_NE(globs.find(":application/x-keyhop-campaign:*.cpn\n"), std::string::npos) << globs;
  std::string desktop = read_text(prefix / "share/applications/keyhop.desktop");
  EXPECT_NE(desktop.find("\nMimeType=application/x-keyhop-level;application/x-keyhop-campaign;\n"),
            std::string::npos);
}

// The launcher changes into the game's folder, yet a relative FILE still means the caller's file; here a
// missing one, which the game names before it opens any window.
TEST(Install, LauncherPassesTheFileFromTheCallersFolder) {
  fs::path work = temp_dir();
  fs::path launcher = install_into(work / "prefix") / "bin/keyhop";
  fs::path away = work / "away";
  fs::create_directories(away);
  fs::path out = work / "out.txt";
  EXPECT_EQ(run("cd \"" + away.string() + "\" && env -u DISPLAY \"" + launcher.string() + "\" gone.maz >\"" +
                out.string() + "\""),
            1);
  EXPECT_EQ(read_text(out), "\n" + (away / "gone.maz").string() + " does not exits.  ");
  EXPECT_EQ(run("env -u DISPLAY \"" + launcher.string() + "\" -- \"" + (away / "two words.cpn").string() +
                "\" >\"" + out.string() + "\""),
            1);
  EXPECT_EQ(read_text(out), "\n" + (away / "two words.cpn").string() + " does not exits.  ");
}
