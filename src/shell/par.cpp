// Par times: the par file beside a level, written and read, keyed by the hash of the level's content.
#include "shell/par.h"

#include <cstdlib>
#include <sstream>

#include "files/files.h"
#include "render/overlay.h"
#include "shell/records.h"
#include "shell/replay_input.h"

static constexpr const char *LEVEL_EXTENSION = ".maz";
static constexpr const char *PAR_EXTENSION = ".par";
static constexpr const char *PAR_WORD = "par";
// A par file holds a line or a few; anything longer is no par file.
static constexpr long PAR_MAX_BYTES = 4096;

std::string par_path(const std::string &level_path) {
  std::string ext = LEVEL_EXTENSION;
  bool maz = level_path.size() > ext.size() &&
             level_path.compare(level_path.size() - ext.size(), ext.size(), ext) == 0;
  return (maz ? level_path.substr(0, level_path.size() - ext.size()) : level_path) + PAR_EXTENSION;
}

std::string par_text(const std::string &level_name, uint64_t level_hash, long frames) {
  return "# keyhop: the par of " + level_name +
         ", the fewest play frames the solver found: " + time_text(frames) + " s\n" + PAR_WORD + " " +
         record_id({RECORD_LEVEL, level_hash, false}) + " " + std::to_string(frames) + "\n";
}

long par_in_text(const std::string &text, uint64_t level_hash) {
  const std::string id = record_id({RECORD_LEVEL, level_hash, false});
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<word_rec> words = split_words(line.substr(0, line.find('#')), " \t\r");
    if (words.size() != 3 || words[0].text != PAR_WORD || words[1].text != id) continue;
    const std::string &count = words[2].text;
    if (count.empty() || count.size() > 9 || count.find_first_not_of("0123456789") != std::string::npos)
      continue;
    long frames = std::strtol(count.c_str(), nullptr, 10);
    if (frames > 0 && frames <= MAX_REPLAY_FRAMES) return frames;
  }
  return -1;
}

long level_par(const std::string &level_path, uint64_t level_hash) {
  file_read got = read_regular_file(par_path(level_path), PAR_MAX_BYTES);
  return got.status == READ_OK ? par_in_text(got.bytes, level_hash) : -1;
}
