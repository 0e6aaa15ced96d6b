// Program start-up, the per-level game loop with its pacing and camera, and the end screens.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "player/player.h"
#include "render/render.h"

// 0 single level, 1 campaign; -1 until the chosen name has been looked at.
constexpr int MODE_UNKNOWN = -1;
constexpr int MODE_SINGLE = 0;
constexpr int MODE_CAMPAIGN = 1;
extern int32_t single_or_multi;
extern FILE *levels;  // the open campaign file

// Set when the player closes the game's window; it counts as Esc wherever Esc is looked at.
extern volatile int window_closed;

constexpr int FRAME_MS = 11;   // a frame lasts at least this long
constexpr int ANIM_DELAY = 6;  // the walking frame switches once the count passes this
constexpr int START_DIR_SIZE = 256;

// The camera's dead zone, in screen pixels of the player's top-left corner.
constexpr int DEAD_RIGHT = 200;
constexpr int DEAD_LEFT = 109;
constexpr int DEAD_BOTTOM = 135;
constexpr int DEAD_TOP = 49;
constexpr int VIEW_COLS = 20;
constexpr int VIEW_ROWS = 12;
constexpr int CAM_MAX_TILE_X = 100 - VIEW_COLS;
constexpr int CAM_MAX_TILE_Y = 100 - VIEW_ROWS;
constexpr int PREV_NONE = -1;  // no frame drawn yet: the first frame rebuilds the tile layer

// What play_game keeps for one level.
struct camera_rec {
  int32_t cam_tile_x;
  int32_t cam_tile_y;
  int32_t cam_pixel_x;
  int32_t cam_pixel_y;
  int32_t cam_moving_x;
  int32_t cam_moving_y;
  int32_t prev_cam_tile_x;
  int32_t prev_cam_tile_y;
  int32_t anim_count;
};

// The sound's loudness, from silent to full.
constexpr int VOLUME_MAX = 100;
constexpr int VOLUME_DEFAULT = 80;
// The assist speed: the percentage of the game's pace, so that a frame lasts FRAME_MS * 100 / speed.
constexpr int SPEED_MIN = 50;
constexpr int SPEED_FULL = 100;

// The player's settings: how the picture is shown, the key behind each action and the gamepad buttons.
struct settings_rec {
  display_mode display;
  int scale;                   // SCALE_AUTO or 1 .. SCALE_MAX
  int keys[ACTION_COUNT];      // library key codes
  uint32_t pad[ACTION_COUNT];  // bit b for the gamepad's button b; Left and Right come from the stick
  bool sound = true;
  int volume = VOLUME_DEFAULT;  // 0 .. VOLUME_MAX
  bool timer = false;           // the level's time in the status bar and on the winning screen
  bool ghost = false;           // the best run's figure drawn beside the player
  int speed = SPEED_FULL;       // SPEED_MIN .. SPEED_FULL
};
extern settings_rec settings;

// The settings with nothing read: a window at the largest scale that fits, the default keys and buttons.
settings_rec default_settings();
// Where the settings file lives: $XDG_CONFIG_HOME/keyhop/keyhop.cfg, else ~/.config/keyhop/keyhop.cfg;
// empty when neither folder is known.
std::string settings_path();

// What a settings text gives: the settings, and one line (without its newline) for each fault met.
struct settings_parse_rec {
  settings_rec settings;
  std::vector<std::string> messages;
};
// The settings in text, read as the file named file; the environment is not looked at, nothing printed.
settings_parse_rec parse_settings(const std::string &text, const std::string &file);
// Reads the settings file at path (a missing file gives the defaults), each setting overridden by its
// KEYHOP_ environment variable, and prints one line for each fault: a line that is not "name = value",
// an unknown name, text that is not UTF-8, a bad value, two actions on one key or button. A faulty
// setting keeps its default.
settings_rec read_settings(const std::string &path);
// The library key code of a key name such as "left", "space", "a" or "lctrl"; 0 when unknown.
int key_code_of(const char *name);
// Reads the player's settings into settings and puts its keys behind the actions.
void load_settings();

// Starts the library, the datafile, the settings and the display, then takes given as the chosen name,
// or asks for one in the file selector when there is none.
void init_all(const char *given = nullptr);
// Set once the game's display is open: from then on a message that ends the game shows in the window too.
extern bool display_open;
// Ends the program with status: printed goes to standard output as it stands and, while the display is
// open, its words (or shown's, when given) appear in the library's alert box, which the player closes
// with Enter, Esc or a click.
[[noreturn]] void end_with_message(const std::string &printed, int status, const std::string &shown = "");
// text in lines of at most columns characters, cut after a '/' inside a long path; when more than
// max_lines would be needed, the longest word is shortened around "..." in its middle.
std::vector<std::string> wrap_message(const std::string &text, size_t columns, size_t max_lines);
// The text in the library's alert box, wrapped as wrap_message does, with one or two buttons (button2 may
// be null) and their keys, once no action is held; 1 or 2 for the button taken, Esc taking the last.
int ask_in_box(const std::string &text, const char *button1, const char *button2, int key1, int key2);
// Level start as the game does it: the end marker ends the program with status 0, a missing level
// file ends it with its message and status 1.
void init_level();

// Why the library did not start: its own text, or, where it gives none, what keeps the X display away.
// Never empty.
std::string start_failure_reason(const char *library_error);
// Opens the campaign named by filename and puts its first level name into filename; a campaign that
// cannot be opened or read, or holds no usable first name, ends the program with its message and status 1.
// Opening the chosen campaign as levels and reading its first name into filename, without leaving the
// program; and as the game does it, where anything but a first name is a message and status 1.
enum campaign_status {
  CAMPAIGN_READY,
  CAMPAIGN_MISSING,
  CAMPAIGN_EMPTY,
  CAMPAIGN_NAME_TOO_LONG,
  CAMPAIGN_ZERO_BYTE
};
campaign_status start_campaign();
void open_campaign();
int find_substring(const char *str, const char *text);

// The directory part of a program path: the characters before its last '/'. Empty when there is no
// '/' or the directory does not fit a buffer of START_DIR_SIZE.
void start_directory(const char *argv0, char *dir);

// Copies the path chosen in the file selector into filename; false when it does not fit.
bool take_chosen_name(const char *chosen);

// The play mode that the chosen name asks for.
int32_t mode_of(const char *name);

// One camera step; returns how much it changed the placement count.
int camera_step(camera_rec &cam);
// Level start: camera values, facing and walking frame, placement, turret cooldown.
void begin_play(camera_rec &cam);
// One frame without its wait and end tests; false when play is paused and nothing of it ran.
bool play_frame(camera_rec &cam);
// What play_frame does when it plays, before it draws: the frame's rules alone, for tools that never
// look at a picture.
void frame_rules(camera_rec &cam);

// Pause: a fresh press of the pause key, or the window losing the focus, stops play; a fresh press
// starts it again. Set by the library when the game's window loses the focus.
extern volatile int focus_lost;
constexpr const char *PAUSED_CAPTION = "PAUSED";
// Play starts unpaused at every level start, whatever happened to the focus before.
void pause_level_start();
// One look at the pause at the top of a frame; true when the frame does not play: while paused, and at
// the looks that begin and end a pause. Beginning a pause draws PAUSED_CAPTION over the frozen picture.
bool pause_look();
void play_game();

// With KEYHOP_FRAME_LOG naming a file, the length of every frame in microseconds and the X requests the
// game sent in it, one frame a line, go into that file when the program ends. The variable is read at the
// first level start; without it both calls return at once.
constexpr const char *FRAME_LOG_ENV = "KEYHOP_FRAME_LOG";
// Nanoseconds on the monotonic clock, which the frame wait and the frame log share.
int64_t monotonic_ns();
constexpr int64_t NS_PER_US = 1000;
constexpr int64_t NS_PER_MS = 1000000;
constexpr int64_t NS_PER_S = 1000000000;
// A level's frames are counted from start_ns, so the time on an end screen is never taken for a frame.
void frame_log_level_start(int64_t start_ns);
// A frame's wait ended at end_ns: that frame's length is the time since the last call.
void frame_log_frame_end(int64_t end_ns);

// SIGTERM, SIGINT and SIGHUP end the game with status SIGNAL_STATUS_BASE + the signal's number, at the
// next look: in the frame loop, on the end screens, in the file selector and the message box.
constexpr int SIGNAL_STATUS_BASE = 128;
// Puts the game's own handlers in place of the library's; called once the library has started.
void catch_quit_signals();
// Ends the program when one of those signals has come.
void end_on_quit_signal();

// How an end screen was left.
enum end_choice { END_WAITING, END_QUIT, END_CONTINUE };
// One look at the keys of an end screen: Esc before Enter.
end_choice end_screen_key();
void draw_end_screen(const char *message);
void died();
void won();

// Reading the next name of the campaign into filename.
enum next_status { NEXT_OK, NEXT_NONE, NEXT_TOO_LONG, NEXT_ZERO_BYTE };
next_status read_level_name(FILE *f);

// What the command line asks for: play (FILE, or the file selector without one), help, the version,
// or nothing sensible (bad names why).
enum command_kind { COMMAND_PLAY, COMMAND_HELP, COMMAND_VERSION, COMMAND_BAD };
struct command_rec {
  command_kind kind;
  bool has_file;
  std::string file;
  std::string bad;
};
command_rec read_command_line(int argc, char **argv);
// file as seen from folder; an absolute file is kept as it is.
std::string resolve_path(const std::string &folder, const std::string &file);
// The command line as the game takes it, before it changes folder: help and the version are printed
// with status 0, a bad command line gets a usage line and status 2, a FILE that does not exist its
// message and status 1. Otherwise the FILE resolved against the starting folder, or none.
std::optional<std::string> take_command_line(int argc, char **argv);

// Saved campaign progress: one line per campaign, "N /absolute/path.cpn", in the file "progress" of the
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

// The files of the state folder that progress and best times share. A read takes only a plain file of at
// most max_bytes (never waiting on a pipe in its place) and says why not; a missing file is no fault.
enum state_read { STATE_READ_OK, STATE_READ_MISSING, STATE_READ_FAILED };
state_read read_state_file(const std::string &file, long max_bytes, std::string &text, std::string &why);
// Makes the folder where it is missing and takes its lock file lock_name, waiting for every other run
// that holds it; the lock's descriptor, which closing gives back, or -1 with errno set.
int lock_state_folder(const std::string &folder, const char *lock_name);
// text as the file name in folder, through a temporary file renamed over the old one; false with errno.
bool replace_state_file(const std::string &folder, const std::string &name, const std::string &text);
// The chosen campaign's absolute path and the position of the level being played, counted from 1.
extern std::string campaign_path;
extern int campaign_position;
// Once the chosen campaign is open, in the game only: with progress saved for it, the player is asked
// "Continue at level N (NAME)?"; Continue moves levels and filename on to that level.
void offer_saved_progress(const std::string &campaign);
// A level of the campaign was won: the next level's position is saved, or the progress forgotten when
// the campaign ends after it. Nothing unless offer_saved_progress ran.
void campaign_level_won();

// Brings every global of the game back to its state at program start, rand included, so that one
// process can play several runs from the start.
void reset_run();
