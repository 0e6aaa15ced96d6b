// The chosen name's play mode and the campaign file: its first name and the names after it.
#include "run/campaign.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files/files.h"
#include "world/world.h"

int32_t single_or_multi = MODE_UNKNOWN;
FILE *levels;
// The chosen campaign's folder, absolute, where its names are looked for after the game's own folder.
static std::filesystem::path campaign_folder;

int find_substring(const char *str, const char *text) {
  size_t str_len = std::strlen(str);
  size_t text_len = std::strlen(text);
  for (size_t i = 0; i + text_len <= str_len; i++) {
    size_t same = 0;
    for (size_t k = 0; k < text_len; k++)
      if (str[i + k] == text[k]) same++;
    if (same == text_len) return 1;
  }
  return 0;
}

bool take_chosen_name(const char *chosen) {
  size_t len = std::strlen(chosen);
  if (len >= (size_t)FILENAME_SIZE) return false;
  std::memcpy(filename, chosen, len + 1);
  return true;
}

int32_t mode_of(const char *name) {
  int32_t mode = MODE_UNKNOWN;
  if (find_substring(name, ".MAZ") || find_substring(name, ".maz")) mode = MODE_SINGLE;
  // Kept quirk (Q1): a name holding both extensions, anywhere in its path, is a campaign.
  if (find_substring(name, ".CPN") || find_substring(name, ".cpn")) mode = MODE_CAMPAIGN;
  return mode;
}

campaign_status start_campaign() {
  if (levels != nullptr) std::fclose(levels);
  std::error_code failed;
  campaign_folder =
      std::filesystem::weakly_canonical(std::filesystem::absolute(filename, failed), failed).parent_path();
  // Mended (M13): a name that names a folder opened but could not be read; read whole through the bounded
  // reader, a folder, a pipe or a device is reported like a missing file.
  levels = open_regular_file(filename, CAMPAIGN_MAX_BYTES);
  if (levels == nullptr) return CAMPAIGN_MISSING;
  next_status first = read_level_name(levels);
  switch (first) {
    case NEXT_OK: return CAMPAIGN_READY;
    // Mended (M21): an empty campaign is reported instead of being loaded as a level.
    case NEXT_NONE: return CAMPAIGN_EMPTY;
    case NEXT_TOO_LONG: return CAMPAIGN_NAME_TOO_LONG;
    case NEXT_ZERO_BYTE: return CAMPAIGN_ZERO_BYTE;
  }
  return CAMPAIGN_EMPTY;
}

static bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

next_status read_level_name(FILE *f) {
  // Mended (M22): room for one character more than filename holds, so that a name too long is seen and
  // refused, never written past the buffer or cut short into another name.
  char word[FILENAME_SIZE + 1];
  int c;
  do c = std::fgetc(f);
  while (is_blank(c));
  // Mended (M20): a campaign that runs out of names ends instead of replaying its last level for ever.
  if (c == EOF) return NEXT_NONE;
  size_t len = 0;
  while (c != EOF && !is_blank(c)) {
    // Mended (M15): a zero byte was taken for white space, so a campaign of zeros was read for ever; it now
    // ends the reading with a message.
    if (c == '\0') return NEXT_ZERO_BYTE;
    if (len == (size_t)FILENAME_SIZE - 1) return NEXT_TOO_LONG;
    word[len++] = (char)c;
    c = std::fgetc(f);
  }
  word[len] = '\0';
  std::memcpy(filename, word, len + 1);
  return NEXT_OK;
}

// The working folder, and the campaign's when it is another one and the name may be found there.
static std::vector<std::filesystem::path> folders_for(const char *name) {
  std::error_code failed;
  std::vector<std::filesystem::path> folders{std::filesystem::current_path(failed)};
  if (single_or_multi != MODE_CAMPAIGN || std::filesystem::path(name).is_absolute() ||
      campaign_folder.empty())
    return folders;
  if (!std::filesystem::equivalent(folders[0], campaign_folder, failed)) folders.push_back(campaign_folder);
  return folders;
}

std::vector<std::string> level_places(const char *name) {
  std::vector<std::filesystem::path> folders = folders_for(name);
  std::vector<std::string> places{name};
  // Mended (M49): a campaign's names were looked for only from the game's own folder, so a campaign kept
  // beside its own levels could not be played; they are now looked for beside the campaign file too.
  if (folders.size() > 1) places.push_back((folders[1] / name).string());
  return places;
}

std::string level_missing_message(const char *name) {
  std::vector<std::filesystem::path> folders = folders_for(name);
  std::string message = missing_message(name);
  if (folders.size() > 1)
    message += "Looked in " + folders[0].string() + " and in " + folders[1].string() + ".  ";
  return message;
}
