// The desktop platform: the library for the window, its events, the keyboard, the mouse and the dialogs,
// its joystick input for the pads, its digital driver for the sound, and the monotonic clock.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/display_reason.h"
#include "platform/pads.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/sound_system.h"
#include "platform/window.h"
#include "platform/window_events.h"

static_assert(sizeof(palette_colour) == sizeof(RGB), "the datafile's palette entries");

static constexpr int SELECTOR_SIZE = -1;  // the file selector's classic size

// The sound system's buffers hold 4 x 256 samples, about 46 ms at 22050 a second, so an event is heard
// within a few frames.
static constexpr int SOUND_FRAGMENTS = 4;
static constexpr int SOUND_FRAGMENT_SAMPLES = 256;

static void close_window() { window_closed = 1; }
END_OF_STATIC_FUNCTION(close_window)
static void lose_focus() { focus_lost = 1; }
END_OF_STATIC_FUNCTION(lose_focus)

namespace {

class desktop : public platform {
 public:
  bool start(std::string &why) override {
    errno = 0;
    int started = install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit);
    int error = errno;
    // One start in 520, with four games starting at once, failed without a word from the library though the
    // display answered, and the cause could not be made to show again. A start that fails so is tried once
    // more, and a second failure says what the system reported last.
    if (started != 0 && allegro_error[0] == '\0' && display_answers()) {
      errno = 0;
      started = install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit);
      error = errno;
    }
    if (started != 0) {
      // Mended (M12): the library's reason is empty without a display; the reason is then asked of X.
      why = start_failure_reason(allegro_error, error);
      return false;
    }
    watch_for_display_loss();
    catch_quit_signals();
    install_keyboard();
    install_mouse();
    start_pads();
    return true;
  }

  std::string open_window(display_mode mode, int scale, const char *title) override {
    std::string failed = open_display(mode, scale);
    if (!failed.empty()) return failed;
    name_window(title);
    LOCK_VARIABLE(window_closed);
    LOCK_FUNCTION(close_window);
    set_close_button_callback(close_window);
    // The game goes on in the background as before, but losing the focus pauses play.
    LOCK_VARIABLE(focus_lost);
    LOCK_FUNCTION(lose_focus);
    if (set_display_switch_mode(SWITCH_BACKGROUND) == 0) set_display_switch_callback(SWITCH_OUT, lose_focus);
    show_mouse(screen);
    return "";
  }

  void set_window_icon(const std::vector<window_icon> &icons, int see_through) override {
    ::set_window_icon(icons, see_through);
  }
  void set_palette(const palette_colour *colours) override { ::set_palette((const RGB *)colours); }
  void show_picture(BITMAP *picture) override { ::show_picture(picture); }

  void blank_window() override {
    show_mouse(nullptr);
    clear_bitmap(screen);
    show_mouse(screen);
    show_whole_picture_next();
  }

  void set_dialog_colours(const dialog_colours &colours) override { ::set_dialog_colours(colours); }
  void window_frame() override { ::window_frame(); }
  void show_pointer(bool shown) override { show_mouse(shown ? screen : nullptr); }
  void take_events_by_frame(bool by_frame) override { take_window_events_by_frame(by_frame); }
  void take_events() override { take_window_events(); }
  bool key_held(int code) override { return code >= 0 && code < KEY_MAX && key[code] != 0; }
  void forget_typed_keys() override { clear_keybuf(); }
  void start_pads() override { start_desktop_pads(monotonic_ns()); }
  bool read_pad(int64_t now, pad_reading &reading) override { return read_desktop_pad(now, reading); }
  int64_t now_ns() override { return monotonic_ns(); }
  void sleep_until_ns(int64_t due_ns) override { ::sleep_until_ns(due_ns); }

  bool select_file(const char *message, char *path, const char *extensions, int size) override {
    return ::select_file(message, path, extensions, size, SELECTOR_SIZE, SELECTOR_SIZE) != 0;
  }
  int alert_box(const char *line1, const char *line2, const char *line3, const char *button1,
                const char *button2, int key1, int key2) override {
    return ::alert_box(line1, line2, line3, button1, button2, key1, key2);
  }

  // Given through the library's override, so that nothing is written to a configuration file at exit;
  // the mixer works at the samples' own rate. It stays in stereo: the library's mono mixing writes past
  // the end of its buffer.
  bool start_sound_device(int rate, int voices) override {
    sound_config_ = "[sound]\nsound_freq = " + std::to_string(rate) +
                    "\nsound_bits = 16\ndigi_voices = " + std::to_string(voices) +
                    "\nalsa_numfrags = " + std::to_string(SOUND_FRAGMENTS) +
                    "\nalsa_fragsize = " + std::to_string(SOUND_FRAGMENT_SAMPLES) + "\n";
    override_config_data(sound_config_.data(), (int)sound_config_.size());
    quiet_sound_system();
    // With no device the library falls back on its silent driver, which is as good as none.
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0 || digi_driver == nullptr ||
        digi_driver->id == DIGI_NONE) {
      remove_sound();
      return false;
    }
    return true;
  }
  void stop_sound_device() override { remove_sound(); }

 private:
  // The library keeps the override's text, which lives as long as the platform.
  std::string sound_config_;
};

}  // namespace

platform &desktop_platform() {
  static desktop the_desktop;
  return the_desktop;
}
