// The installed tree: everything in its place, and the launcher starting a game that finds its data.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Under its own X server the launcher starts the game from another folder with an empty settings folder;
// the game picks the first shipped level in its file selector (or cancels when none is shipped), plays
// a moment and is left with Esc. Everything it prints goes to out.txt, its exit status to status.txt.
static const char *PLAY_THROUGH_LAUNCHER = R"(
set -u
cd "$WORK"
rm -f display.txt
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.txt 2>/dev/null &
xvfb=$!
trap "kill $xvfb" EXIT
for i in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=:$(cat display.txt)
export HOME="$WORK" XDG_CONFIG_HOME="$WORK/config"
(cd / && timeout 60 "$PREFIX/bin/keyhop" >"$WORK/out.txt" 2>&1; echo $? >"$WORK/status.txt") &
for i in $(seq 100); do xwininfo -root -tree | grep -q "\"keyhop\"" && break; sleep 0.1; done
sleep 1
xdotool mousemove 500 300
press() { xdotool keydown "$1"; sleep 0.05; xdotool keyup "$1"; sleep 0.05; }
if [ -n "$LEVEL" ]; then
  for c in $(echo "$LEVEL" | sed "s/./& /g"); do
    case $c in .) press period ;; -) press minus ;; _) press underscore ;; *) press "$c" ;; esac
  done
  press Return
  sleep 1
fi
xdotool keydown Escape; sleep 0.5; xdotool keyup Escape
for i in $(seq 100); do [ -s "$WORK/status.txt" ] && break; sleep 0.1; done
)";

TEST(Install, TheInstalledTreeStartsFromTheLauncherAndFindsItsData) {
  ASSERT_EQ(run("command -v Xvfb xdotool xwininfo >/dev/null"), 0)
      << "Xvfb, xdotool and xwininfo are needed (scripts/install-deps.sh installs them)";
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
  EXPECT_NE(desktop.find("\nExec=keyhop\n"), std::string::npos);
  EXPECT_NE(desktop.find("\nIcon=keyhop\n"), std::string::npos);

  // Every shipped level lies beside the program.
  std::string level;
  for (const fs::directory_entry &e : fs::directory_iterator(game_dir())) {
    std::string ext = e.path().extension().string();
    if (ext != ".maz" && ext != ".cpn") continue;
    EXPECT_TRUE(fs::is_regular_file(game / e.path().filename())) << e.path().filename();
    if (ext == ".maz" && (level.empty() || e.path().filename().string() < level))
      level = e.path().filename().string();
  }

  // The tree still works once moved: the launcher finds the folder from where it lies.
  fs::path moved = work / "moved";
  fs::rename(prefix, moved);
  setenv("WORK", work.c_str(), 1);
  setenv("PREFIX", moved.c_str(), 1);
  setenv("LEVEL", level.c_str(), 1);
  std::ofstream(work / "play.sh") << PLAY_THROUGH_LAUNCHER;
  run("bash \"" + (work / "play.sh").string() + "\"");
  unsetenv("WORK");
  unsetenv("PREFIX");
  unsetenv("LEVEL");
  std::string printed = read_text(work / "out.txt");
  // A missing datafile or level would print its message and end with status 1.
  EXPECT_EQ(printed, "") << "level " << level;
  EXPECT_EQ(read_text(work / "status.txt"), "0\n") << "level " << level << ": " << printed;
}
