// The real program's command line, answered before any window opens: run here without a display.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support.h"

static constexpr int RUN_LIMIT_S = 20;

static std::string read_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct command_run {
  int status;
  std::string out, err;
};

// Runs program with args from folder, with no display, so that any window it tried to open would fail.
static command_run run_in(const std::string &folder, const std::string &program, const std::string &args) {
  std::string out = folder + "/../stdout.txt", err = folder + "/../stderr.txt";
  std::string command = "cd '" + folder + "' && env -u DISPLAY timeout " + std::to_string(RUN_LIMIT_S) +
                        " '" + program + "' " + args + " </dev/null >'" + out + "' 2>'" + err + "'";
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(out), read_text(err)};
}

static const std::string NOT_PLAIN =
    " is not a plain file (a pipe, a device or a socket); levels and campaigns are read only from plain "
    "files.\n";

// The command line's answers before any window: help, version, bad options and names that cannot be
// played (M26).
TEST(CommandLine, AnsweredBeforeAnyWindow) {
  std::string away = temp_dir() + "/away";
  std::filesystem::create_directories(away + "/folder.cpn");
  const std::string usage =
      "usage: keyhop [--help] [--version] [--record FILE.rep] [LEVEL.maz | CAMPAIGN.cpn]\n"
      "       keyhop --watch FILE.rep LEVEL.maz | CAMPAIGN.cpn\n"
      "       keyhop --watch --best LEVEL.maz\n"
      "       keyhop [--record FILE.rep | --watch FILE.rep | --watch --best] --daily [YYYY-MM-DD]\n";
  struct {
    std::string args;
    int status;
    std::string out, err;
  } cases[] = {
      {"--help", 0, "", ""},
      {"--version", 0, "keyhop " KEYHOP_PROJECT_VERSION "\n", ""},
      {"--fullscreen", 2, "", "keyhop: unknown option --fullscreen\n" + usage},
      {"one.maz two.maz", 2, "", "keyhop: more than one file: one.maz and two.maz\n" + usage},
      // A missing file is named from the folder the command was started in.
      {"gone.maz", 1, "\n" + away + "/gone.maz does not exits.  ", ""},
      {"'" + away + "/gone.cpn'", 1, "\n" + away + "/gone.cpn does not exits.  ", ""},
      {"folder.cpn", 1, "\n" + away + "/folder.cpn does not exits.  ", ""},
      {"-- -dash.maz", 1, "\n" + away + "/-dash.maz does not exits.  ", ""},
      {"-V", 0, "keyhop " KEYHOP_PROJECT_VERSION "\n", ""},
      {"-x", 2, "", "keyhop: unknown option -x\n" + usage},
      {"--daily 2027-02-29", 2, "", "keyhop: --daily takes a day as YYYY-MM-DD, not 2027-02-29\n" + usage},
      {"--daily 2027-2-1", 2, "", "keyhop: --daily takes a day as YYYY-MM-DD, not 2027-2-1\n" + usage},
      {"--daily one.maz", 2, "", "keyhop: --daily plays the level of the day, not one.maz\n" + usage},
      {"--record a.rep --watch --best --daily", 2, "", "keyhop: --record and --watch go apart\n" + usage},
      // M38: a name the game does not play is answered here too, on standard error, when it exists.
      {"notes.txt", 1, "",
       "keyhop: " + away + "/notes.txt is neither a level (.maz) nor a campaign (.cpn).\n"},
      {"gone.txt", 1, "\n" + away + "/gone.txt does not exits.  ", ""},
      // M61: a pipe, or a link to a device, given as the level or campaign is answered here too.
      {"pipe.maz", 1, "", "keyhop: " + away + "/pipe.maz" + NOT_PLAIN},
      {"zero.cpn", 1, "", "keyhop: " + away + "/zero.cpn" + NOT_PLAIN},
      // Recording and watching: what each needs, and a replay to watch that cannot be played.
      {"level.maz --record", 2, "", "keyhop: --record needs a replay file\n" + usage},
      {"--watch w.rep", 2, "", "keyhop: --watch needs a level or a campaign\n" + usage},
      {"--record r.rep --watch w.rep level.maz", 2, "", "keyhop: --record and --watch go apart\n" + usage},
      {"--watch --best tour.cpn", 2, "", "keyhop: --watch --best needs a level (.maz)\n" + usage},
      {"--watch gone.rep level.maz", 1, "", "keyhop: " + away + "/gone.rep cannot be read\n"},
      {"--watch bad.rep level.maz", 1, "",
       "keyhop: " + away + "/bad.rep:2:3: unknown key 'X': keys are L R U S Q E P, or '.' for none\n"},
      {"--watch --best level.maz", 1, "", "keyhop: no best run is kept for " + away + "/level.maz\n"},
      {"--record missing/r.rep level.maz", 1, "",
       "keyhop: cannot write the recording " + away + "/missing/r.rep: No such file or directory\n"},
      {"--record folder.cpn level.maz", 1, "",
       "keyhop: cannot write the recording " + away + "/folder.cpn: it is a folder\n"},
  };
  std::ofstream(away + "/notes.txt") << "not a level\n";
  std::filesystem::remove(away + "/pipe.maz");
  ASSERT_EQ(mkfifo((away + "/pipe.maz").c_str(), 0600), 0);
  std::filesystem::remove(away + "/zero.cpn");
  std::filesystem::create_symlink("/dev/zero", away + "/zero.cpn");
  std::ofstream(away + "/level.maz") << "a short level, the rest of it empty";
  std::ofstream(away + "/bad.rep") << "5 R\n1 X\n";
  // No best run kept anywhere.
  const char *old_state = std::getenv("XDG_STATE_HOME");
  std::string saved_state = old_state != nullptr ? old_state : "";
  setenv("XDG_STATE_HOME", (away + "/state").c_str(), 1);
  for (auto &c : cases) {
    SCOPED_TRACE(c.args);
    command_run run = run_in(away, game_dir() + "/keyhop", c.args);
    EXPECT_EQ(run.status, c.status);
    if (c.args == "--help") {
      EXPECT_EQ(run.out.rfind(usage, 0), 0u) << run.out;
      EXPECT_EQ(run_in(away, game_dir() + "/keyhop", "-h").out, run.out);
    } else
      EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  if (old_state != nullptr)
    setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}

// A file's kind and bytes, to tell that nothing changed it.
static std::string what_is_at(const std::string &path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
  if (!S_ISREG(st.st_mode)) return "mode " + std::to_string(st.st_mode & S_IFMT);
  return "file " + read_text(path);
}

// M53: a recording replaces only a missing file or an earlier recording; anything else is refused before
// any window, named with why, and left as it was.
TEST(CommandLine, ARecordingReplacesOnlyAMissingFileOrAnEarlierRecording) {
  std::string away = temp_dir() + "/record-targets";
  std::filesystem::remove_all(away);
  std::filesystem::create_directories(away + "/folder");
  write_level(away + "/level.maz");
  write_level(away + "/other.maz");
  std::ofstream(away + "/tour.cpn") << "level.maz\n-end\n";
  std::ofstream(away + "/notes.txt") << "not a recording\n";
  std::ofstream(away + "/empty.rep");
  std::ofstream(away + "/old.rep") << "# keyhop recording of level.maz\n5 R\n";
  std::ofstream(away + "/best.rep") << "# keyhop: the best run of level.maz\n5 R\n";
  ASSERT_EQ(mkfifo((away + "/pipe.rep").c_str(), 0600), 0);
  std::filesystem::create_symlink("old.rep", away + "/link.rep");
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un at = {};
  at.sun_family = AF_UNIX;
  // A socket's path must be short: it goes in the system's own temporary folder.
  std::string sock_path =
      (std::filesystem::temp_directory_path() / ("keyhop-" + std::to_string(getpid()) + ".rep")).string();
  std::filesystem::remove(sock_path);
  ASSERT_LT(sock_path.size(), sizeof(at.sun_path));
  sock_path.copy(at.sun_path, sock_path.size());
  ASSERT_EQ(bind(sock, (sockaddr *)&at, sizeof(at)), 0);
  const std::string only = "; a recording replaces only a missing file or an earlier recording";
  struct {
    std::string target, played, why;  // an empty why: the recording may go there
  } cases[] = {
      {"new.rep", "level.maz", ""},
      {"old.rep", "level.maz", ""},
      {"pipe.rep", "level.maz", "it is a named pipe" + only},
      {"/dev/null", "level.maz", "it is a device" + only},
      {sock_path, "level.maz", "it is a socket" + only},
      {"link.rep", "level.maz", "it is a symbolic link" + only},
      {"folder", "level.maz", "it is a folder"},
      {"new/", "level.maz", "it is a folder"},
      {"level.maz", "level.maz", "it is the level to be played"},
      {"../record-targets/level.maz", "level.maz", "it is the level to be played"},
      {"tour.cpn", "tour.cpn", "it is the campaign to be played"},
      {"level.maz", "tour.cpn", "it is no recording" + only},
      {"other.maz", "level.maz", "it is no recording" + only},
      {"notes.txt", "level.maz", "it is no recording" + only},
      {"empty.rep", "level.maz", "it is no recording" + only},
      {"best.rep", "level.maz", "it is no recording" + only},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.target + " playing " + c.played);
    std::string path = c.target[0] == '/' ? c.target : away + "/" + c.target;
    std::string before = what_is_at(path);
    command_run run = run_in(away, game_dir() + "/keyhop", "--record '" + c.target + "' " + c.played);
    EXPECT_EQ(run.status, 1);
    if (c.why.empty()) {
      // Past the check, the game goes on to open its window, which there is no display for.
      EXPECT_EQ(run.err, "");
      EXPECT_NE(run.out.find("Cannot start the game"), std::string::npos) << run.out;
    } else {
      std::string named = std::filesystem::path(path).lexically_normal().string();
      if (c.target[0] != '/') named = away + "/" + c.target;
      EXPECT_EQ(run.err, "keyhop: cannot write the recording " + named + ": " + c.why + "\n");
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(what_is_at(path), before);
  }
  close(sock);
  std::filesystem::remove(sock_path);
}

// M60: help and the version that cannot be written end with status 1 and say so, as the tools do.
TEST(CommandLine, LostHelpOrVersionIsAFailure) {
  for (const char *option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    std::string err = temp_dir() + "/lost-output.txt";
    int raw = std::system(("env -u DISPLAY timeout " + std::to_string(RUN_LIMIT_S) + " '" + game_dir() +
                           "/keyhop' " + option + " >/dev/full 2>'" + err + "'")
                              .c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_EQ(read_text(err), "keyhop: standard output cannot be written: No space left on device\n");
  }
}

// The help names the keys and the settings file the game would read.
TEST(CommandLine, HelpNamesTheKeysAndTheSettingsFile) {
  std::string away = temp_dir() + "/away";
  std::filesystem::create_directories(away);
  const char *old = std::getenv("XDG_CONFIG_HOME");
  std::string saved = old != nullptr ? old : "";
  setenv("XDG_CONFIG_HOME", "/home/player/conf", 1);
  command_run run = run_in(away, game_dir() + "/keyhop", "--help");
  old != nullptr ? setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(run.status, 0);
  for (const char *piece :
       {"-h, --help", "-V, --version", "\n  Left     first stick left            walk left\n",
        "\n  Up       A (button 0)                jump, higher while held\n",
        "\n  Space    B or X (buttons 1 and 2)    shoot\n",
        "\n  P        Start (button 7)            pause, and play on\n",
        "Settings (keys, display, sound): /home/player/conf/keyhop/keyhop.cfg\n"})
    EXPECT_NE(run.out.find(piece), std::string::npos) << piece << " in\n" << run.out;
}
