// Starting and stopping the sound, and playing the samples of a frame's events.
#include "sound/sound.h"

#include <alsa/asoundlib.h>

#include "shell/shell.h"
#include "world/world.h"

static DATAFILE *samples;
static int sample_volume;  // the library's 0 .. 255

static constexpr int LIBRARY_VOLUME_MAX = 255;
static constexpr int PAN_CENTRE = 128;
static constexpr int PITCH_AS_RECORDED = 1000;

// Given through the library's override, so that nothing is written to a configuration file at exit;
// the mixer works at the samples' own rate, and the sound system's buffers hold about 46 ms, so an
// event is heard within a few frames. It stays in stereo: the library's mono mixing writes past the
// end of its buffer.
static char SOUND_CONFIG[] =
    "[sound]\n"
    "sound_freq = 22050\n"
    "sound_bits = 16\n"
    "digi_voices = 8\n"
    "alsa_numfrags = 4\n"
    "alsa_fragsize = 256\n";

// The sound system prints its complaints, such as a missing card, on standard error; the game says
// nothing about a machine without sound.
static void quiet(const char *, int, const char *, int, const char *, ...) {}

bool sound_datafile_fits(const DATAFILE *d) {
  int count = 0;
  for (; d[count].type != DAT_END; count++)
    if (count >= EVENT_COUNT || d[count].type != DAT_SAMPLE || d[count].dat == nullptr) return false;
  return count == EVENT_COUNT;
}

void start_sound(bool on, int volume) {
  if (!on || volume <= 0 || samples != nullptr) return;
  // The datafile first: without it no driver is opened at all.
  samples = load_datafile(SOUND_DATAFILE_NAME);
  if (samples == nullptr) return;
  override_config_data(SOUND_CONFIG, sizeof(SOUND_CONFIG) - 1);
  snd_lib_error_set_handler(quiet);
  // With no device the library falls back on its silent driver, which is as good as none.
  if (!sound_datafile_fits(samples) || install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0 ||
      digi_driver == nullptr || digi_driver->id == DIGI_NONE) {
    stop_sound();
    return;
  }
  sample_volume = (volume > VOLUME_MAX ? VOLUME_MAX : volume) * LIBRARY_VOLUME_MAX / VOLUME_MAX;
}

bool sound_started() { return samples != nullptr; }

void play_sounds(uint32_t events) {
  if (samples == nullptr || events == 0) return;
  for (int e = 0; e < EVENT_COUNT; e++)
    if (events & event_bit(static_cast<frame_event>(e)))
      play_sample(static_cast<SAMPLE *>(samples[e].dat), sample_volume, PAN_CENTRE, PITCH_AS_RECORDED, 0);
}

void stop_sound() {
  remove_sound();
  if (samples != nullptr) unload_datafile(samples);
  samples = nullptr;
}
