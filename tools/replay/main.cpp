// keyhop-replay: plays a level or a campaign from program start with a recorded input, through the
// game's own frame, with no display and no timer, and tells how it ended.
#include <allegro.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "files/files.h"
#include "output.h"
#include "player/player.h"
#include "render/display.h"
#include "render/draw.h"
#include "render/overlay.h"
#include "run/reset.h"
#include "run/run.h"
#include "shell/records.h"
#include "shell/replay_input.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "world/events.h"
#include "world/world.h"
#include "write_png.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int PALETTE_SIZE = 256;

constexpr const char *TOOL = "keyhop-replay";
constexpr const char *USAGE =
    "usage: keyhop-replay [--trace] [--sounds] [--frame N PICTURE]... LEVEL.maz|CAMPAIGN.cpn REPLAY\n"
    "  --frame N PICTURE  save the screen after replay frame N (from 1) as .png or .bmp\n"
    "  --trace            print the player's state after every frame\n"
    "  --sounds           print each frame's sound events: sound FRAME EVENT...\n"
    "  --timer            draw the level's time in the status bar, as the game's timer setting does\n"
    "  --ghost GHOST      draw the figure of a best run's GHOST file in every level, as the game's\n"
    "                     ghost setting does\n"
    "  -h, --help         show this help and leave\n"
    "  -V, --version      show the version and leave\n"
    "A REPLAY that ends with the game's result lines (\"# result NAME: VALUE\") is checked against them.\n";

void usage() { std::fputs(USAGE, stderr); }

bool print_sounds = false;

// One line for every play frame that makes a sound: the recorded frame (from 1) and its events.
void print_sound_track(long frame, uint32_t events) {
  if (events == 0) return;
  std::printf("sound %ld", frame);
  for (int e = 0; e < EVENT_COUNT; e++)
    if (events & event_bit(static_cast<frame_event>(e))) std::printf(" %s", EVENT_NAMES[e]);
  std::printf("\n");
}

bool save_picture(const std::string &path, BITMAP *bmp) {
  const RGB *pal = static_cast<const RGB *>(data[OBJ_PALETTE].dat);
  std::string ext = std::filesystem::path(path).extension().string();
  // The library's writer opens the name itself: what is there is looked at first, so a FIFO is refused
  // instead of waited on.
  if (ext == ".bmp" || ext == ".BMP")
    return output_path_problem(path).empty() && save_bitmap(path.c_str(), bmp, pal) == 0;
  std::vector<uint8_t> pixels(static_cast<size_t>(bmp->w) * bmp->h);
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++) pixels[static_cast<size_t>(y) * bmp->w + x] = getpixel(bmp, x, y);
  // The palette's 6-bit components, widened to 8 bits the way the library shows them.
  std::vector<rgb_colour> colours(PALETTE_SIZE);
  for (int i = 0; i < PALETTE_SIZE; i++)
    colours[i] = {static_cast<uint8_t>(_rgb_scale_6[pal[i].r]), static_cast<uint8_t>(_rgb_scale_6[pal[i].g]),
                  static_cast<uint8_t>(_rgb_scale_6[pal[i].b])};
  return write_png(path, bmp->w, bmp->h, pixels, colours);
}

// The runner's memory screen: it saves the pictures asked for, prints the trace and the sound track, and
// follows the player's path.
class runner_screen : public run_screen {
 public:
  runner_screen(std::multimap<long, std::string> pictures, bool trace)
      : pictures_(std::move(pictures)), trace_(trace) {}

  void frame_done(const run_frame &frame, const run_counts &counts) override {
    if (frame.played) path_ = fnv1a(&you, sizeof(you), path_);
    auto [first, last] = pictures_.equal_range(counts.frames);
    for (auto picture = first; picture != last; ++picture)
      if (!save_picture(picture->second, screen)) {
        std::fprintf(stderr, "%s: the picture cannot be written\n", picture->second.c_str());
        pictures_ok_ = false;
      }
    if (trace_)
      std::printf(
          "trace %ld %s x=%d y=%d health=%d hurt=%d ground=%d jumping=%d keys=%d%d%d ammo=%d done=%d "
          "held=%s\n",
          counts.frames, SCREEN_NAMES[frame.phase], you.x, you.y, you.health, you.hurt_time, you.on_ground,
          you.jumping, you.key1, you.key2, you.key3, you.ammo, you.level_done,
          keys_text(static_cast<held_keys>(frame.held)).c_str());
    if (print_sounds && frame.phase == PHASE_PLAY) print_sound_track(counts.frames, frame.events);
  }

  // Mended (M44): a picture asked for after the run's last frame was quietly never saved; each is named now.
  bool pictures_ok(long frames) const {
    bool ok = pictures_ok_;
    for (auto picture = pictures_.upper_bound(frames); picture != pictures_.end(); ++picture) {
      std::fprintf(stderr, "%s: frame %ld was never played: the run ended after %ld frames\n",
                   picture->second.c_str(), picture->first, frames);
      ok = false;
    }
    return ok;
  }

  // The player's record after every play frame, folded together: a change of a rule in the middle of a
  // run shows here even when the run ends in the same state.
  uint64_t path() const { return path_; }

 private:
  static constexpr const char *SCREEN_NAMES[] = {"start", "play", "lost", "won", "over"};
  std::multimap<long, std::string> pictures_;
  bool trace_;
  bool pictures_ok_ = true;
  uint64_t path_ = FNV_OFFSET;
};

// The two kinds of picture save_picture writes, told by the name's extension in either case. Mended (M44):
// any other name was written as a PNG.
bool is_picture_name(const std::string &path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (const char *known : {".png", ".bmp"})
    if (strcasecmp(ext.c_str(), known) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  int answered = answer_help_or_version(argc, argv, TOOL, USAGE);
  if (answered >= 0) return answered;
  bool trace = false;
  bool timer = false;
  std::string ghost_file;
  std::multimap<long, std::string> pictures;
  std::vector<std::string> names;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (arg == "--trace") {
      trace = true;
    } else if (arg == "--sounds") {
      print_sounds = true;
    } else if (arg == "--timer") {
      timer = true;
    } else if (arg == "--ghost" && i + 1 < argc) {
      ghost_file = argv[++i];
    } else if (arg == "--frame" && i + 2 < argc) {
      char *end = nullptr;
      long n = std::strtol(argv[i + 1], &end, 10);
      if (*end != '\0' || n < 1) {
        usage();
        return EXIT_USAGE;
      }
      if (!is_picture_name(argv[i + 2])) {
        std::fprintf(stderr, "%s: a picture's name ends in .png or .bmp\n", argv[i + 2]);
        return EXIT_FAILURE;
      }
      std::string problem = output_path_problem(argv[i + 2]);
      if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[i + 2], problem.c_str());
        return EXIT_FAILURE;
      }
      pictures.insert({n, std::filesystem::absolute(argv[i + 2]).string()});
      i += 2;
    } else if (arg.rfind("--", 0) == 0) {
      usage();
      return EXIT_USAGE;
    } else {
      names.push_back(arg);
    }
  }
  if (names.size() != 2) {
    usage();
    return EXIT_USAGE;
  }
  ghost_track ghost;
  if (!ghost_file.empty()) {
    file_read got = read_regular_file(ghost_file, GHOST_MAX_BYTES);
    if (got.status != READ_OK) {
      std::fprintf(stderr, "%s: %s\n", ghost_file.c_str(), read_failure(got.status, GHOST_MAX_BYTES).c_str());
      return EXIT_FAILURE;
    }
    std::string why = parse_ghost(got.bytes, MAX_GHOST_FRAMES, ghost);
    if (!why.empty()) {
      std::fprintf(stderr, "%s: %s\n", ghost_file.c_str(), why.c_str());
      return EXIT_FAILURE;
    }
  }
  std::string replay_text;
  file_read read = read_regular_file(names[1], TEXT_MAX_BYTES);
  if (read.status != READ_OK) {
    std::fprintf(stderr, "%s: %s\n", names[1].c_str(), read_failure(read.status, TEXT_MAX_BYTES).c_str());
    return EXIT_FAILURE;
  }
  replay_text = read.bytes;
  std::vector<key_run> runs;
  std::string error;
  if (!parse_replay(replay_text, runs, error)) {
    std::fprintf(stderr, "%s:%s\n", names[1].c_str(), error.c_str());
    return EXIT_FAILURE;
  }
  // A recording's result lines are checked against this run's; a block that is not whole checks nothing.
  std::vector<result_field> recorded;
  std::string block_fault = read_result_block(replay_text, recorded);
  if (!block_fault.empty()) {
    std::fprintf(stderr, "%s: %s\n", names[1].c_str(), block_fault.c_str());
    return EXIT_FAILURE;
  }
  std::string chosen = std::filesystem::absolute(names[0]).lexically_normal().string();

  // As the game does: the program's own folder is the working directory, where the datafile and the
  // campaigns' level names are found.
  char start_dir[START_DIR_SIZE];
  start_directory(argv[0], start_dir);
  if (start_dir[0] != '\0' && chdir(start_dir) != 0) {
    std::fprintf(stderr, "%s: cannot change to the program's folder\n", start_dir);
    return EXIT_FAILURE;
  }
  install_allegro(SYSTEM_NONE, &errno, atexit);
  // Mended (M9): the runner loaded the datafile without the game's checks and crashed on a broken one.
  const char *problem;
  data = load_game_datafile(DATAFILE_NAME, &problem);
  if (data == nullptr) {
    std::fprintf(stderr, "%s\n", problem);
    return EXIT_FAILURE;
  }
  open_memory_screen();
  // Only a picture asked for needs the frames drawn; the rules play the same without.
  draw_pictures(!pictures.empty());

  reset_run();
  game_config config = default_config();
  config.timer = timer;
  if (!ghost_file.empty()) overlay.ghost = &ghost;
  replay_frames frames(std::move(runs));
  replay_source recorded_keys(frames);
  runner_screen shown(std::move(pictures), trace);
  game_run run(recorded_keys, shown, {.config = config});
  run.play(chosen);
  // A run that could not go on says why as the game does, on standard error here, with the game's status.
  if (run.outcome().end == RUN_FAULT) {
    std::fprintf(stderr, "%s\n", run.outcome().plain_words().c_str());
    return run.outcome().status;
  }
  run_result played = result_of(run, shown.path());
  for (const result_field &f : result_fields(played))
    std::printf("%s: %s\n", f.name.c_str(), f.value.c_str());
  bool ok = shown.pictures_ok(run.counts().frames);
  std::string difference = first_difference(recorded, played);
  if (!recorded.empty() && difference.empty()) std::printf("recording: the same result\n");
  ok = finish_standard_output(TOOL) && ok;
  if (!difference.empty()) {
    std::fprintf(stderr, "%s: this run differs from the recording at %s\n", names[1].c_str(),
                 difference.c_str());
    ok = false;
  }
  return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
