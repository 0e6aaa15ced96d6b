// Saved campaign progress: the level each campaign goes on at, kept in the player's state folder.
#pragma once

#include <map>
#include <string>

#include "run/config.h"

// One line per campaign, "N /absolute/path.cpn", in the file "progress" of the
// progress folder, for the level each campaign goes on at (2 for its second name).
using progress_map = std::map<std::string, int>;
// $XDG_STATE_HOME/keyhop, else ~/.local/state/keyhop; empty when neither folder is known.
std::string progress_folder();
// The progress in folder; none when there is no file. A damaged or unreadable file is ignored with one
// line on standard output.
progress_map read_progress(const std::string &folder);
// Saves position (2 and up) as the campaign's progress, or forgets it (position 0), under a lock shared by
// every run and through a temporary file renamed over the old one; false, with one line, when it cannot.
bool store_progress(const std::string &folder, const std::string &campaign, int position);
// The chosen campaign's absolute path and the position of the level being played, counted from 1.
extern std::string campaign_path;
extern int campaign_position;
// Back to no progress kept, as at program start.
void forget_progress();
// Once the chosen campaign is open, in the game only: with progress saved for it, the player is asked
// "Continue at level N (NAME)?"; Continue moves levels and filename on to that level. The box waits for
// the configuration's keys and buttons to be let go.
void offer_saved_progress(const std::string &campaign, const game_config &config);
// A level of the campaign was won: the next level's position is saved, or the progress forgotten when
// the campaign ends after it. Nothing unless offer_saved_progress ran.
void campaign_level_won();
