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

#include "files/files.h"
#include "hazards/hazards.h"
#include "input/clock.h"
#include "input/input.h"
#include "output.h"
#include "player/player.h"
#include "render/render.h"
#include "replay_input.h"
#include "run/campaign.h"
#include "run/end_screens.h"
#include "run/game_loop.h"
#include "run/level_start.h"
#include "run/messages.h"
#include "run/pause.h"
#include "run/progress.h"
#include "run/reset.h"
#include "shell/command_line.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "world/events.h"
#include "world/world.h"
#include "write_png.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int PALETTE_SIZE = 256;
constexpr const char *LOST_MESSAGE = "YOU LOST!!!!!";
constexpr const char *WON_MESSAGE = "YOU WIN!!!!!";

constexpr const char *TOOL = "keyhop-replay";
constexpr const char *USAGE =
    "usage: keyhop-replay [--trace] [--sounds] [--frame N PICTURE]... LEVEL.maz|CAMPAIGN.cpn REPLAY\n"
    "  --frame N PICTURE  save the screen after replay frame N (from 1) as .png or .bmp\n"
    "  --trace            print the player's state after every frame\n"
    "  --sounds           print each frame's sound events: sound FRAME EVENT...\n"
    "  --help             show this help and leave\n"
    "  --version          show the version and leave\n"
    "A REPLAY that ends with the game's result lines (\"# result NAME: VALUE\") is checked against them.\n";

void usage() { std::fputs(USAGE, stderr); }

bool print_sounds = false;

// One line for every play frame that makes a sound: the recorded frame (from 1) and its events.
void print_sound_track(long frame) {
  if (!print_sounds || frame_events == 0) return;
  std::printf("sound %ld", frame);
  for (int e = 0; e < EVENT_COUNT; e++)
    if (frame_events & event_bit(static_cast<frame_event>(e))) std::printf(" %s", EVENT_NAMES[e]);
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

enum class outcome { won, lost, end, quit, unfinished };

const char *outcome_name(outcome o) {
  switch (o) {
    case outcome::won: return "won";
    case outcome::lost: return "lost";
    case outcome::end: return "end";
    case outcome::quit: return "quit";
    case outcome::unfinished: return "unfinished";
  }
  return "";
}

class replay_run {
 public:
  replay_run(std::vector<key_run> runs, std::multimap<long, std::string> pictures, bool trace)
      : frames_(std::move(runs)), pictures_(std::move(pictures)), trace_(trace) {}

  // Plays from program start; false on a fault of the files, already reported.
  bool play(const std::string &chosen, outcome &result) {
    reset_run();
    for (int k = 0; k < KEY_MAX; k++) key[k] = 0;
    if (chosen.size() >= static_cast<size_t>(FILENAME_SIZE)) {
      std::fprintf(stderr, "%s: the name is longer than %d characters\n", chosen.c_str(), FILENAME_SIZE - 1);
      return false;
    }
    std::strcpy(filename, chosen.c_str());
    single_or_multi = mode_of(filename);
    if (single_or_multi == MODE_UNKNOWN) {
      std::fprintf(stderr, "%s: neither a .maz level nor a .cpn campaign\n", filename);
      return false;
    }
    if (single_or_multi == MODE_CAMPAIGN && !open_campaign()) return false;
    for (;;) {
      switch (start_level()) {
        case LEVEL_READY: break;
        case LEVEL_END_MARKER: result = outcome::end; return true;
        case LEVEL_MISSING:
          std::fprintf(stderr, "%s: the level file cannot be opened\n", filename);
          return false;
      }
      level_name_ = std::filesystem::path(filename).filename().string();
      camera_rec cam{};
      begin_play(cam);
      if (!play_level(cam, result)) return true;
      if (result == outcome::lost) continue;
      switch (read_level_name(levels)) {
        case NEXT_OK: break;
        case NEXT_NONE: result = outcome::end; return true;
        case NEXT_TOO_LONG:
          std::fprintf(stderr, "a level name in the campaign is longer than %d characters\n",
                       FILENAME_SIZE - 1);
          return false;
        case NEXT_ZERO_BYTE:
          std::fprintf(stderr, "a level name in the campaign holds a zero byte\n");
          return false;
      }
    }
  }

  run_result result(outcome ended) const {
    return {
        outcome_name(ended), level_name_,
        frames_.used(),      play_frames_,
        levels_won_,         losses_,
        you.health,          std::to_string(you.key1) + std::to_string(you.key2) + std::to_string(you.key3),
        state_checksum(),    path_};
  }

  // Mended: a picture asked for after the run's last frame was quietly never saved; each is named now.
  bool pictures_ok() const {
    bool ok = pictures_ok_;
    for (auto picture = pictures_.upper_bound(frames_.used()); picture != pictures_.end(); ++picture) {
      std::fprintf(stderr, "%s: frame %ld was never played: the run ended after %ld frames\n",
                   picture->second.c_str(), picture->first, frames_.used());
      ok = false;
    }
    return ok;
  }

 private:
  bool open_campaign() {
    switch (start_campaign()) {
      case CAMPAIGN_READY: return true;
      case CAMPAIGN_MISSING:
        std::fprintf(stderr, "%s: the campaign file cannot be opened\n", filename);
        break;
      case CAMPAIGN_EMPTY: std::fprintf(stderr, "the campaign holds no level name\n"); break;
      case CAMPAIGN_NAME_TOO_LONG:
        std::fprintf(stderr, "a level name in the campaign is longer than %d characters\n",
                     FILENAME_SIZE - 1);
        break;
      case CAMPAIGN_ZERO_BYTE:
        std::fprintf(stderr, "a level name in the campaign holds a zero byte\n");
        break;
    }
    return false;
  }

  // Holds the keys of the next recorded frame; false when the recording has run out.
  bool next_keys() {
    held_keys keys;
    if (!frames_.next(keys)) return false;
    actions.held = keys;
    return true;
  }

  void after_frame(const char *screen_name) {
    auto [first, last] = pictures_.equal_range(frames_.used());
    for (auto picture = first; picture != last; ++picture)
      if (!save_picture(picture->second, screen)) {
        std::fprintf(stderr, "%s: the picture cannot be written\n", picture->second.c_str());
        pictures_ok_ = false;
      }
    if (!trace_) return;
    std::printf(
        "trace %ld %s x=%d y=%d health=%d hurt=%d ground=%d jumping=%d keys=%d%d%d ammo=%d done=%d held=%s\n",
        frames_.used(), screen_name, you.x, you.y, you.health, you.hurt_time, you.on_ground, you.jumping,
        you.key1, you.key2, you.key3, you.ammo, you.level_done, keys_text(frames_.last()).c_str());
  }

  // One attempt at the level, with result set to how it ended. Returns true when the run goes on: a
  // retry after a loss, or the next level of a campaign.
  bool play_level(camera_rec &cam, outcome &result) {
    for (;;) {
      if (!next_keys()) {
        result = outcome::unfinished;
        return false;
      }
      if (play_frame(cam)) {
        play_frames_++;
        path_ = fnv1a(&you, sizeof(you), path_);
      }
      after_frame("play");
      print_sound_track(frames_.used());
      if (you.health == 0) {
        losses_++;
        return end_screen(LOST_MESSAGE, outcome::lost, result);
      }
      if (you.level_done != 0) {
        levels_won_++;
        // A single level ends the program as soon as its winning screen is left, whichever key leaves it.
        if (single_or_multi != MODE_CAMPAIGN) {
          draw_end_screen(WON_MESSAGE);
          result = outcome::won;
          return false;
        }
        return end_screen(WON_MESSAGE, outcome::won, result);
      }
      if (held(ACT_QUIT)) {
        result = outcome::quit;
        return false;
      }
    }
  }

  // The screen looks at the keys still held from the last frame first, then at each recorded frame.
  bool end_screen(const char *message, outcome ended, outcome &result) {
    draw_end_screen(message);
    result = ended;
    end_choice choice;
    while ((choice = end_screen_key()) == END_WAITING) {
      if (!next_keys()) return false;
      after_frame(ended == outcome::lost ? "lost" : "won");
    }
    return choice == END_CONTINUE;
  }

  replay_frames frames_;
  std::multimap<long, std::string> pictures_;
  bool trace_;
  bool pictures_ok_ = true;
  long play_frames_ = 0;
  // The player's record after every play frame, folded together: a change of a rule in the middle of a
  // run shows here even when the run ends in the same state.
  uint64_t path_ = FNV_OFFSET;
  int levels_won_ = 0;
  int losses_ = 0;
  std::string level_name_;
};

// The two kinds of picture save_picture writes, told by the name's extension in either case. Mended: any
// other name was written as a PNG.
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
  std::multimap<long, std::string> pictures;
  std::vector<std::string> names;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (arg == "--trace") {
      trace = true;
    } else if (arg == "--sounds") {
      print_sounds = true;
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
  // Mended: the runner loaded the datafile without the game's checks and crashed on a broken one.
  const char *problem;
  data = load_game_datafile(DATAFILE_NAME, &problem);
  if (data == nullptr) {
    std::fprintf(stderr, "%s\n", problem);
    return EXIT_FAILURE;
  }
  open_memory_screen();

  replay_run run(std::move(runs), std::move(pictures), trace);
  outcome result = outcome::unfinished;
  if (!run.play(chosen, result)) return EXIT_FAILURE;
  run_result played = run.result(result);
  for (const result_field &f : result_fields(played))
    std::printf("%s: %s\n", f.name.c_str(), f.value.c_str());
  bool ok = run.pictures_ok();
  // A recording that ends with the game's own result is checked against this run's.
  std::vector<result_field> recorded = recorded_result(replay_text);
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
