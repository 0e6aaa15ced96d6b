// The options screen: its rows and what each press does to them, and the screen over the pause card as a
// source of actions that holds play paused while it is open.
#include "run/options.h"

#include <algorithm>
#include <string>

#include "input/input.h"
#include "platform/window.h"
#include "player/player.h"
#include "render/display.h"
#include "render/draw.h"
#include "run/frame_wait.h"
#include "run/pause.h"
#include "sound/sound.h"

static constexpr const char *OPTIONS_TITLE = "OPTIONS";
static constexpr const char *OPTIONS_HELP = "Arrows choose, Enter changes, Esc: back";
static const char *const ROW_LABELS[ROW_FIRST_ACTION] = {"Window scale", "Fullscreen", "Volume",
                                                         "Timer",        "Ghost",      "Speed"};
std::string scale_label(int scale) { return scale == SCALE_AUTO ? "auto" : std::to_string(scale) + "x"; }

// Left and Right come from the stick alone.
static bool has_buttons(action act) { return ACTION_FACTS[act].on_pad; }
static const char *on_off(bool on) { return on ? "on" : "off"; }

options_model::options_model(const option_values &values, int scale_max)
    : values_(values), scale_max_(std::max(1, scale_max)) {}

void options_model::step_value(int by) {
  switch (row_) {
    case ROW_SCALE: values_.scale = std::clamp(values_.scale + by, SCALE_AUTO, scale_max_); break;
    case ROW_FULLSCREEN: values_.fullscreen = !values_.fullscreen; break;
    case ROW_VOLUME: values_.volume = std::clamp(values_.volume + by * VOLUME_STEP, 0, VOLUME_MAX); break;
    case ROW_TIMER: values_.timer = !values_.timer; break;
    case ROW_GHOST: values_.ghost = !values_.ghost; break;
    case ROW_SPEED: values_.speed = std::clamp(values_.speed + by * SPEED_STEP, SPEED_MIN, SPEED_FULL); break;
  }
}

// A key is refused when the game keeps it, when another action that may not share one has it, and O for
// the actions the pause card looks at, where O opens this screen.
void options_model::take_key(action act, int code) {
  std::string keeps = ": " + action_label(act) + " keeps " + key_label(values_.keys[act]);
  std::string reserved = reserved_key_use(code);
  if (!reserved.empty()) {
    news_ = key_label(code) + " " + reserved + keeps;
    return;
  }
  if (key_name_of(code).empty()) {
    news_ = key_label(code) + " has no name in the settings" + keeps;
    return;
  }
  if (opens_options(code) && (act == ACT_PAUSE || act == ACT_QUIT)) {
    news_ = key_label(code) + " opens the options" + keeps;
    return;
  }
  for (int b = 0; b < ACTION_COUNT; b++)
    if (b != act && values_.keys[b] == code && !actions_may_share(act, static_cast<action>(b))) {
      news_ = key_label(code) + " is " + action_label(static_cast<action>(b)) + "'s key" + keeps;
      return;
    }
  values_.keys[act] = code;
  news_ = action_label(act) + ": " + key_label(code);
}

void options_model::take_button(action act, int button) {
  std::string keeps = ": " + action_label(act) + " keeps " + buttons_text(values_.pad[act]);
  uint32_t bit = 1u << button;
  if (button == PAD_OPTIONS_BUTTON && (act == ACT_PAUSE || act == ACT_QUIT)) {
    news_ = "Button " + std::to_string(button) + " opens the options" + keeps;
    return;
  }
  for (int b = 0; b < ACTION_COUNT; b++)
    if (b != act && (values_.pad[b] & bit) != 0 && !actions_may_share(act, static_cast<action>(b))) {
      news_ =
          "Button " + std::to_string(button) + " is " + action_label(static_cast<action>(b)) + "'s" + keeps;
      return;
    }
  values_.pad[act] = bit;
  news_ = action_label(act) + ": button " + std::to_string(button);
}

bool options_model::press(const device_presses &p) {
  const option_values before = values_;
  if (waiting_) {
    action act = static_cast<action>(row_ - ROW_FIRST_ACTION);
    if (cell_ == CELL_KEY && p.key != 0) {
      waiting_ = false;
      take_key(act, p.key);
    } else if (cell_ == CELL_PAD && p.button >= 0) {
      waiting_ = false;
      take_button(act, p.button);
    } else if (cell_ == CELL_PAD && p.key != 0) {
      // The keyboard leaves a wait for a button.
      waiting_ = false;
      news_ = action_label(act) + " keeps " + buttons_text(values_.pad[act]);
    }
    return values_ != before;
  }
  bool on_action = row_ >= ROW_FIRST_ACTION;
  action act = static_cast<action>(on_action ? row_ - ROW_FIRST_ACTION : 0);
  if (p.back) {
    closing_ = true;
  } else if (p.up || p.down) {
    row_ = (row_ + (p.down ? 1 : OPTION_ROWS - 1)) % OPTION_ROWS;
    on_action = row_ >= ROW_FIRST_ACTION;
    if (on_action && !has_buttons(static_cast<action>(row_ - ROW_FIRST_ACTION))) cell_ = CELL_KEY;
    news_.clear();
  } else if (p.left || p.right) {
    if (!on_action)
      step_value(p.right ? 1 : -1);
    else if (has_buttons(act))
      cell_ = p.right ? CELL_PAD : CELL_KEY;
  } else if (p.enter) {
    if (on_action) {
      waiting_ = true;
      news_ = cell_ == CELL_KEY ? "Press the new key for " + action_label(act)
                                : "Press the new button for " + action_label(act) + ", a key keeps it";
    } else if (row_ == ROW_FULLSCREEN || row_ == ROW_TIMER || row_ == ROW_GHOST) {
      step_value(1);
    }
  }
  return values_ != before;
}

menu_view options_model::view() const {
  menu_view v;
  v.title = OPTIONS_TITLE;
  v.heads[CELL_KEY] = "Key";
  v.heads[CELL_PAD] = "Pad";
  v.rows.push_back({ROW_LABELS[ROW_SCALE], {scale_label(values_.scale), ""}});
  v.rows.push_back({ROW_LABELS[ROW_FULLSCREEN], {on_off(values_.fullscreen), ""}});
  v.rows.push_back({ROW_LABELS[ROW_VOLUME], {std::to_string(values_.volume), ""}});
  v.rows.push_back({ROW_LABELS[ROW_TIMER], {on_off(values_.timer), ""}});
  v.rows.push_back({ROW_LABELS[ROW_GHOST], {on_off(values_.ghost), ""}});
  v.rows.push_back({ROW_LABELS[ROW_SPEED], {std::to_string(values_.speed) + "%", ""}});
  for (int a = 0; a < ACTION_COUNT; a++) {
    action act = static_cast<action>(a);
    v.rows.push_back(
        {action_label(act),
         {key_label(values_.keys[a]), has_buttons(act) ? buttons_text(values_.pad[a]) : "stick"}});
  }
  v.row = row_;
  v.cell = row_ >= ROW_FIRST_ACTION ? cell_ : CELL_KEY;
  v.editing = waiting_;
  v.news = news_;
  v.help = OPTIONS_HELP;
  return v;
}

options_source::options_source(action_source &inner, options_store &store) : inner_(inner), store_(store) {}

options_source::~options_source() {
  if (under_ != nullptr) destroy_bitmap(under_);
}

void options_source::show() {
  blit(under_, buff, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
  draw_menu(buff, model_->view());
  show_frame();
}

void options_source::close() {
  model_.reset();
  blit(under_, buff, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
  // The card again, as a changed pause key shows.
  draw_pause_card(store_.current().keys[ACT_PAUSE]);
  show_frame();
}

bool options_source::next(uint32_t &held) {
  if (!inner_.next(held)) return false;
  device_presses pressed = fresh_presses();
  if (pressed.fullscreen) store_.switch_fullscreen();
  if (pressed.screenshot) store_.screenshot();
  // Enter held with Alt goes on being no Continue until it is let go.
  if (alt_held()) masked_ |= held & action_bit(ACT_CONTINUE);
  if (model_ != nullptr && pressed.fullscreen) {
    // The options show the new state, which changes nothing else.
    model_->set_fullscreen(!model_->values().fullscreen);
  }
  if (model_ == nullptr && !(pressed.options && play_paused())) {
    masked_ &= held;
    held &= ~masked_;
    return true;
  }
  if (model_ == nullptr) {
    if (under_ == nullptr) under_ = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    blit(buff, under_, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    model_ = std::make_unique<options_model>(store_.current(), store_.scale_max());
    show();
  } else {
    if (model_->press(pressed)) {
      std::string problem = store_.changed(model_->values());
      if (!problem.empty()) model_->tell(problem);
    }
    if (model_->closing())
      close();
    else
      show();
  }
  // Nothing held reaches play while the screen is open, nor what is still held from it afterwards.
  masked_ = held;
  held = 0;
  return true;
}
