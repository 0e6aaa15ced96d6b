// The options screen: opened from the pause card, it shows and changes the window, the sound's volume,
// the timer, the ghost, the speed and every action's key and pad buttons, each change at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "input/input.h"
#include "platform/window.h"
#include "player/player.h"
#include "render/draw.h"
#include "run/run.h"

// What the options screen shows and changes.
struct option_values {
  int scale = SCALE_AUTO;  // SCALE_AUTO or 1 .. the largest scale the desktop holds
  bool fullscreen = false;
  int volume = 0;  // 0 .. VOLUME_MAX
  bool timer = false;
  bool ghost = false;
  int speed = 0;  // SPEED_MIN .. SPEED_FULL
  action_keys keys{};
  action_buttons_rec pad{};
  bool operator==(const option_values &) const = default;
};

// The rows of the screen, one a setting and then one an action with its key and its pad buttons.
enum option_row { ROW_SCALE, ROW_FULLSCREEN, ROW_VOLUME, ROW_TIMER, ROW_GHOST, ROW_SPEED, ROW_FIRST_ACTION };
constexpr int OPTION_ROWS = (int)ROW_FIRST_ACTION + (int)ACTION_COUNT;
constexpr int action_row(action act) { return (int)ROW_FIRST_ACTION + (int)act; }
enum option_cell { CELL_KEY, CELL_PAD };
constexpr int VOLUME_STEP = 10;
constexpr int SPEED_STEP = 10;

// The screen's state and what the player does with it; nothing of the library, so that it is tested
// with presses alone.
class options_model {
 public:
  // scale_max: the largest whole scale the desktop holds a window of.
  options_model(const option_values &values, int scale_max);
  // One frame's presses; true when a value changed.
  bool press(const device_presses &p);
  // Esc (or B) with nothing awaited: the screen is to close.
  bool closing() const { return closing_; }
  const option_values &values() const { return values_; }
  int row() const { return row_; }
  int cell() const { return cell_; }
  // A key or a button is awaited for the chosen action.
  bool waiting() const { return waiting_; }
  const std::string &news() const { return news_; }
  void tell(const std::string &news) { news_ = news; }
  void set_fullscreen(bool on) { values_.fullscreen = on; }
  menu_view view() const;

 private:
  void step_value(int by);
  void take_key(action act, int code);
  void take_button(action act, int button);

  option_values values_;
  int scale_max_;
  int row_ = 0;
  int cell_ = CELL_KEY;
  bool waiting_ = false;
  bool closing_ = false;
  std::string news_;
};

// A scale as the screen shows it: "auto" or "3x".
std::string scale_label(int scale);

// What the options change beyond the screen: the shell puts each change into effect and into the
// settings file.
class options_store {
 public:
  virtual ~options_store() = default;
  virtual option_values current() = 0;
  virtual int scale_max() = 0;
  // The values after one change, to take effect at once and to be kept; what went wrong in keeping them,
  // or empty.
  virtual std::string changed(const option_values &values) = 0;
  // F11 or Alt+Enter, anywhere in the run: fullscreen or back, kept in the settings.
  virtual void switch_fullscreen() = 0;
  // F12, anywhere in the run: the picture saved.
  virtual void screenshot() = 0;
};

// The keyboard and pad, the window's keys (F11 and Alt+Enter switch fullscreen, F12 saves a screenshot,
// in play, paused and on the end screens alike, Enter with Alt being no Continue), and the
// options screen over the pause card: O (or Y) on the card opens it, and
// every frame it stays open is handed on as a frame with nothing held, so that play stays paused and a
// recording holds the time spent there as part of the pause. Keys still held as it closes count as let
// go until they are, so Esc leaving the screen does not also leave the game.
class options_source : public action_source {
 public:
  options_source(action_source &inner, options_store &store);
  ~options_source() override;
  bool next(uint32_t &held) override;
  bool showing() const { return model_ != nullptr; }

 private:
  void show();
  void close();

  action_source &inner_;
  options_store &store_;
  std::unique_ptr<options_model> model_;
  BITMAP *under_ = nullptr;  // the frozen picture the screen covers
  uint32_t masked_ = 0;
};
