// Saved campaign progress: the level each campaign goes on at, kept in the player's state folder.
#include "run/progress.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "files/files.h"
#include "platform/folders.h"
#include "run/campaign.h"
#include "run/messages.h"
#include "run/state_files.h"
#include "world/world.h"

std::string campaign_path;
int campaign_position;

static constexpr const char *PROGRESS_NAME = "progress";
static constexpr const char *LOCK_NAME = "progress.lock";
static constexpr const char *HEADER =
    "# keyhop: the level each campaign goes on at, then the campaign's path\n";
static constexpr int POSITION_MAX = 1000000;
static constexpr int CONTINUE_KEY = '\r';
static constexpr int START_OVER_KEY = 's';
static constexpr int CONTINUE_CHOSEN = 1;

// Only the game keeps progress; the tools and the tests play campaigns without it.
static bool progress_kept;

void forget_progress() { progress_kept = false; }

std::string progress_folder() { return state_folder("keyhop"); }

// "N /path" with N from 2 up; false for anything else.
static bool parse_line(const std::string &line, std::string &path, int &position) {
  size_t space = line.find(' ');
  if (space == std::string::npos || space == 0 || space > 7) return false;
  position = 0;
  for (size_t i = 0; i < space; i++) {
    if (line[i] < '0' || line[i] > '9') return false;
    position = position * 10 + (line[i] - '0');
  }
  path = line.substr(space + 1);
  return position >= 2 && position <= POSITION_MAX && std::filesystem::path(path).is_absolute();
}

// The progress file as it stands: its good lines, and the ones that are not, each kept as it was.
struct progress_file {
  state_read status;
  std::string why;
  progress_map saved;
  std::vector<state_line> damaged;
};

static progress_file read_progress_file(const std::string &folder) {
  progress_file got;
  std::vector<state_line> lines;
  got.status = read_state_lines(folder + "/" + PROGRESS_NAME, PROGRESS_MAX_BYTES, lines, got.why);
  for (const state_line &line : lines) {
    std::string path;
    int position;
    if (parse_line(line.text, path, position))
      got.saved[path] = position;
    else
      got.damaged.push_back(line);
  }
  return got;
}

progress_map read_progress(const std::string &folder) {
  progress_file got = read_progress_file(folder);
  std::string file = folder + "/" + PROGRESS_NAME;
  if (got.status == STATE_READ_FAILED || got.status == STATE_READ_TOO_LARGE)
    std::printf("The saved campaign progress %s cannot be read (%s); it is ignored.\n", file.c_str(),
                got.why.c_str());
  if (!got.damaged.empty())
    std::printf(
        "The saved campaign progress %s is damaged at %s, which is left out; the next save sets it "
        "aside.\n",
        file.c_str(), damaged_lines_words(got.damaged).c_str());
  std::fflush(stdout);
  return got.saved;
}

static bool replace_file(const std::string &folder, const progress_map &saved) {
  std::string text = HEADER;
  for (const auto &[path, position] : saved) text += std::to_string(position) + " " + path + "\n";
  return replace_file(folder, PROGRESS_NAME, text);
}

// Mended (M55): one damaged line, or a file over its limit, cost every campaign's place at the next save.
// The good lines stay; the rest is set aside with one line.
static bool set_aside_damage(const std::string &folder, progress_file &got) {
  std::string file = folder + "/" + PROGRESS_NAME;
  if (got.status == STATE_READ_TOO_LARGE) {
    std::string aside = set_aside_file(folder, PROGRESS_NAME);
    if (aside.empty()) return false;
    std::printf("The saved campaign progress %s was %s; it is set aside whole as %s.\n", file.c_str(),
                got.why.c_str(), aside.c_str());
    got.saved.clear();
  } else if (!got.damaged.empty()) {
    std::string aside = set_aside_lines(folder, PROGRESS_NAME, got.damaged);
    if (aside.empty()) return false;
    std::printf("The saved campaign progress %s was damaged at %s; the damage is set aside in %s.\n",
                file.c_str(), damaged_lines_words(got.damaged).c_str(), aside.c_str());
  }
  return true;
}

bool store_progress(const std::string &folder, const std::string &campaign, int position) {
  // A path with a line break cannot be written as one line; such a campaign keeps no progress.
  if (campaign.find('\n') != std::string::npos) return false;
  // Runs at once take turns, so that neither loses what the other saved.
  int lock = lock_folder(folder, LOCK_NAME);
  bool ok = lock >= 0;
  bool said = false;
  if (ok) {
    // Mended (M41): a save killed before its rename left its temporary file for ever.
    remove_left_temporaries(folder, [](const std::string &stem) { return stem == PROGRESS_NAME; });
    progress_file got = read_progress_file(folder);
    if (got.status == STATE_READ_FAILED) {
      // Neither read nor replaced: a file that is not the game's to write stays as it is.
      std::printf("The campaign progress cannot be saved: %s/%s cannot be read (%s).\n", folder.c_str(),
                  PROGRESS_NAME, got.why.c_str());
      ok = false;
      said = true;
    } else {
      bool damaged = got.status == STATE_READ_TOO_LARGE || !got.damaged.empty();
      ok = set_aside_damage(folder, got);
      bool changed = true;
      if (position >= 2)
        got.saved[campaign] = position;
      else
        changed = got.saved.erase(campaign) != 0 || damaged;
      ok = ok && (!changed || replace_file(folder, got.saved));
    }
  }
  if (!ok && !said)
    std::printf("The campaign progress cannot be saved in %s: %s\n", folder.c_str(), std::strerror(errno));
  std::fflush(stdout);
  unlock_folder(lock);
  return ok;
}

// The name at position (from 1) in the campaign file, read as the game reads the campaign, with filename
// left as it was; false when the campaign has no such name.
static bool name_at(const std::string &campaign, int position, std::string &name) {
  FILE *f = open_regular_file(campaign, CAMPAIGN_MAX_BYTES);
  if (f == nullptr) return false;
  char kept[FILENAME_SIZE];
  std::memcpy(kept, filename, sizeof(kept));
  bool found = true;
  for (int i = 0; i < position && found; i++) found = read_level_name(f) == NEXT_OK;
  if (found) name = filename;
  std::memcpy(filename, kept, sizeof(kept));
  std::fclose(f);
  return found;
}

void offer_saved_progress(const std::string &campaign, const game_config &config) {
  // The campaign by its one absolute name, links followed, so that every way of naming it finds its place.
  std::error_code failed;
  std::filesystem::path real = std::filesystem::canonical(campaign, failed);
  campaign_path = failed ? campaign : real.string();
  campaign_position = 1;
  std::string folder = progress_folder();
  progress_kept = !folder.empty();
  if (!progress_kept) return;
  progress_map saved = read_progress(folder);
  auto found = saved.find(campaign_path);
  if (found == saved.end()) return;
  int position = found->second;
  std::string name;
  // A campaign changed since, so that the place is gone or is its end, starts at its first level.
  if (!name_at(campaign_path, position, name) || name == END_MARKER) return;
  // Esc, as in any of the library's boxes, takes the last button: Start over.
  if (ask_in_box(config, "Continue at level " + std::to_string(position) + " (" + name + ")?", "Continue",
                 "Start over", CONTINUE_KEY, START_OVER_KEY) != CONTINUE_CHOSEN)
    return;
  for (int i = 1; i < position; i++) {
    // The file changed under the game: back to its first level.
    if (read_level_name(levels) != NEXT_OK) {
      std::rewind(levels);
      read_level_name(levels);
      return;
    }
  }
  campaign_position = position;
}

void campaign_level_won() {
  if (!progress_kept || single_or_multi != MODE_CAMPAIGN) return;
  std::string next;
  int position = campaign_position + 1;
  // Mended (M25): a campaign always started again at its first level; the next level's place is now kept.
  if (name_at(campaign_path, position, next) && next != END_MARKER)
    store_progress(progress_folder(), campaign_path, position);
  else
    store_progress(progress_folder(), campaign_path, 0);
  campaign_position = position;
}
