// The tools' output: lost output ends with status 1, output paths that are not regular files are
// refused without waiting on them, symbolic links are written through, and --help and --version.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support.h"

namespace fs = std::filesystem;

namespace {

constexpr int RUN_LIMIT_S = 60;
constexpr int REFUSAL_LIMIT_S = 10;  // a refusal is at once; a tool waiting on a FIFO meets the limit
constexpr int TIMED_OUT = 124;       // timeout's status

struct run_result {
  int status;
  std::string out, err;
};

std::string read_text(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The tools built beside the game, and those the build keeps in their own folders.
std::string tool_path(const std::string &tool) {
  if (tool == "keyhop-icon" || tool == "keyhop-tileset") {
    std::string folder = tool.substr(std::string("keyhop-").size());
    return (fs::path(game_dir()).parent_path() / "tools" / folder / tool).string();
  }
  return game_dir() + "/" + tool;
}

// Runs "TOOL ARGS" in dir through the shell; standard output goes to stdout_to when given, else it is
// kept in the result.
run_result run_tool(const std::string &dir, const std::string &tool, const std::string &args,
                    const std::string &stdout_to = "", int limit_s = RUN_LIMIT_S) {
  std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
  std::string command = "cd '" + dir + "' && timeout " + std::to_string(limit_s) + " " + tool_path(tool) +
                        " " + args + " >" + (stdout_to.empty() ? out : stdout_to) + " 2>" + err;
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, stdout_to.empty() ? read_text(out) : "", read_text(err)};
}

// A floor with the exit three cells right of the start: a level every tool gets through at once.
void write_short_walk(const std::string &dir) {
  fresh_run();
  const int floor_row = 50;
  for (int c = 5; c < 20; c++) cell(c, floor_row) = T_WALL1;
  cell(10, floor_row - 1) = T_START;
  cell(13, floor_row - 1) = T_EXIT;
  write_level(dir + "/walk.maz");
  std::ofstream(dir + "/walk.way") << "exit\n";
  std::ofstream(dir + "/walk.rep") << "8 .\n60 R\n";
}

}  // namespace

// Each tool's printing, once to a file and once to a full device: the first succeeds with something
// printed, the second is status 1 with a message, never a success with the output gone (M46).
TEST(ToolOutput, LostStandardOutputIsStatusOne) {
  std::string dir = temp_dir();
  write_short_walk(dir);
  const struct {
    const char *tool;
    std::string args;
  } cases[] = {
      {"keyhop-solve", "walk.maz walk.way"},
      {"keyhop-replay", "walk.maz walk.rep"},
      {"keyhop-replay", "--trace --sounds walk.maz walk.rep"},
      {"keyhop-level", "dump walk.maz"},
      {"keyhop-level", "--help"},
      {"keyhop-replay", "--version"},
      {"keyhop-solve", "--help"},
      {"keyhop-icon", "--version"},
      {"keyhop-tileset", "--help"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args);
    run_result kept = run_tool(dir, c.tool, c.args);
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_FALSE(kept.out.empty());
    run_result lost = run_tool(dir, c.tool, c.args, "/dev/full");
    EXPECT_EQ(lost.status, 1) << lost.err;
    EXPECT_NE(lost.err.find(std::string(c.tool) + ": standard output cannot be written"), std::string::npos)
        << lost.err;
  }
}

// Every tool that writes a named file, onto a FIFO, a link to a device and a folder: refused at once
// with status 1 and the reason, and the thing at the path left as it was (M47).
TEST(ToolOutput, OutputPathsThatAreNotRegularFilesAreRefused) {
  std::string dir = temp_dir();
  write_short_walk(dir);
  ASSERT_EQ(run_tool(dir, "keyhop-level", "dump walk.maz walk.lvl").status, 0);
  const std::string datafile = game_dir() + "/tolvi2.dat";
  const struct {
    const char *tool;
    std::string args;  // OUT stands for the output path
    const char *extension;
  } writers[] = {
      {"keyhop-level", "build walk.lvl OUT", ".maz"},
      {"keyhop-level", "dump walk.maz OUT", ".lvl"},
      {"keyhop-replay", "--frame 20 OUT walk.maz walk.rep", ".png"},
      {"keyhop-replay", "--frame 20 OUT walk.maz walk.rep", ".bmp"},
      {"keyhop-icon", datafile + " 64 OUT", ".png"},
  };
  const struct {
    const char *kind;
    const char *says;
  } kinds[] = {
      {"fifo", "is a FIFO, not a regular file"},
      {"link-to-fifo", "is a FIFO, not a regular file"},
      {"link-to-device", "is a device, not a regular file"},
      {"folder", "is a folder, not a regular file"},
  };
  ASSERT_EQ(mkfifo((dir + "/a-fifo").c_str(), 0600), 0);
  int n = 0;
  for (const auto &w : writers)
    for (const auto &k : kinds) {
      std::string out = std::string(k.kind) + "-" + std::to_string(n++) + w.extension;
      SCOPED_TRACE(std::string(w.tool) + " onto a " + k.kind + ": " + out);
      fs::path at = fs::path(dir) / out;
      std::string kind = k.kind;
      if (kind == "fifo") {
        ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
      } else if (kind == "folder") {
        fs::create_directory(at);
      } else {
        fs::create_symlink(kind == "link-to-fifo" ? dir + "/a-fifo" : "/dev/null", at);
      }
      std::string args = w.args;
      args.replace(args.find("OUT"), 3, out);
      run_result r = run_tool(dir, w.tool, args, "", REFUSAL_LIMIT_S);
      ASSERT_NE(r.status, TIMED_OUT) << "waited on the output";
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find(out), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
      struct stat st;
      ASSERT_EQ(lstat(at.c_str(), &st), 0);
      bool unchanged = kind == "fifo"     ? S_ISFIFO(st.st_mode)
                       : kind == "folder" ? S_ISDIR(st.st_mode) && fs::is_empty(at)
                                          : S_ISLNK(st.st_mode);
      EXPECT_TRUE(unchanged);
    }
  EXPECT_FALSE(fs::exists(dir + "/fifo-0.maz.partial"));
}

// A symbolic link at the output path stays a link, and the file it names, there already or not, gets
// the output.
TEST(ToolOutput, SymbolicLinksAreWrittenThrough) {
  std::string dir = temp_dir();
  write_short_walk(dir);
  ASSERT_EQ(run_tool(dir, "keyhop-level", "dump walk.maz walk.lvl").status, 0);
  fs::create_directory(dir + "/levels");
  std::ofstream(dir + "/levels/old.maz") << "an older level";
  const struct {
    const char *tool;
    std::string args;
    const char *link, *target;
  } cases[] = {
      {"keyhop-level", "build walk.lvl built.maz", "built.maz", "levels/old.maz"},
      {"keyhop-level", "dump walk.maz new.lvl", "new.lvl", "levels/new.lvl"},
      {"keyhop-replay", "--frame 20 shot.png walk.maz walk.rep", "shot.png", "levels/shot.png"},
      {"keyhop-icon", game_dir() + "/tolvi2.dat 64 icon.png", "icon.png", "levels/icon.png"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args);
    fs::create_symlink(c.target, fs::path(dir) / c.link);
    run_result r = run_tool(dir, c.tool, c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(fs::path(dir) / c.link));
    EXPECT_EQ(fs::read_symlink(fs::path(dir) / c.link), c.target);
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir) / c.target));
  }
  EXPECT_EQ(read_text(dir + "/levels/old.maz"), read_text(dir + "/walk.maz"));
  EXPECT_EQ(read_text(dir + "/levels/new.lvl"), read_text(dir + "/walk.lvl"));
  EXPECT_EQ(read_text(dir + "/levels/shot.png").substr(1, 3), "PNG");
}

// --help (or -h, as the game takes it) is the usage on standard output with status 0, --version (-V)
// the project's version; a wrong command line is still the usage on standard error with status 2.
TEST(ToolOutput, HelpAndVersion) {
  std::string dir = temp_dir();
  for (const char *tool :
       {"keyhop-level", "keyhop-replay", "keyhop-solve", "keyhop-icon", "keyhop-tileset"}) {
    SCOPED_TRACE(tool);
    run_result help = run_tool(dir, tool, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + tool + " ", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    run_result version = run_tool(dir, tool, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string(tool) + " " + KEYHOP_PROJECT_VERSION + "\n");
    for (const auto &[short_form, answer] : {std::pair{"-h", help}, std::pair{"-V", version}}) {
      run_result shorter = run_tool(dir, tool, short_form);
      EXPECT_EQ(shorter.status, 0) << short_form;
      EXPECT_EQ(shorter.out, answer.out) << short_form;
    }
    run_result wrong = run_tool(dir, tool, "--no-such-option a b c d");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err.rfind(std::string("usage: ") + tool + " ", 0), 0u) << wrong.err;
  }
}
