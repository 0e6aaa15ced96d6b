// The chosen name's play mode and the campaign file: its first name and the names after it.
#pragma once

#include <cstdint>
#include <cstdio>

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

// Opening the chosen campaign as levels and reading its first name into filename.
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
