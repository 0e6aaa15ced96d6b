// The chosen name's play mode and the campaign file: its first name and the names after it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// 0 single level, 1 campaign; -1 until the chosen name has been looked at.
constexpr int MODE_UNKNOWN = -1;
constexpr int MODE_SINGLE = 0;
constexpr int MODE_CAMPAIGN = 1;
extern int32_t single_or_multi;
extern FILE *levels;  // the open campaign file

int find_substring(const char *str, const char *text);
// The play mode that the chosen name asks for.
int32_t mode_of(const char *name);
// Copies the chosen path into filename; false when it does not fit.
bool take_chosen_name(const char *chosen);

// Opening the chosen campaign as levels, noting its folder, and reading its first name into filename.
enum campaign_status {
  CAMPAIGN_READY,
  CAMPAIGN_MISSING,
  CAMPAIGN_EMPTY,
  CAMPAIGN_NAME_TOO_LONG,
  CAMPAIGN_ZERO_BYTE
};
campaign_status start_campaign();

// Reading the next name of the campaign into filename.
enum next_status { NEXT_OK, NEXT_NONE, NEXT_TOO_LONG, NEXT_ZERO_BYTE };
next_status read_level_name(FILE *f);

// The files a level name is looked for in, in turn: the name as it stands, from the working folder (the
// game's own); then, while a campaign is played and the name is relative, the name beside the campaign
// file, when that lies in another folder.
std::vector<std::string> level_places(const char *name);
// The message for a level name found in none of its places: the game's missing-file message for one
// place, and with both folders named for two.
std::string level_missing_message(const char *name);
