// Starting and stopping the sound, and playing the samples of a frame's events.
#include "sound/sound.h"

#include <alsa/asoundlib.h>

#include <string>

#include "render/render.h"
#include "world/events.h"

static DATAFILE *samples;
static int sample_volume;  // the library's 0 .. 255

static constexpr int LIBRARY_VOLUME_MAX = 255;
static constexpr int PAN_CENTRE = 128;
static constexpr int PITCH_AS_RECORDED = 1000;

static constexpr size_t LONG_BYTES = 4;
static constexpr size_t WORD_BYTES = 2;
static constexpr uint32_t SAMPLE_HEADER_BYTES = 2 * WORD_BYTES + LONG_BYTES;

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

// A sample's chunk: its bits (negative for stereo) and rate as words, its length in samples, then the
// samples themselves.
static std::string sample_problem(uint32_t type, const std::string &b, size_t at, uint32_t size) {
  big_endian_reader r{b, at, at + size};
  uint32_t bits, rate, length;
  if (type != (uint32_t)DAT_SAMPLE || !r.number(WORD_BYTES, bits) || !r.number(WORD_BYTES, rate) ||
      !r.number(LONG_BYTES, length))
    return "is no sample";
  const int16_t signed_bits = (int16_t)bits;
  const int depth = signed_bits < 0 ? -signed_bits : signed_bits;
  if ((depth != 8 && depth != 16) || rate == 0) return "is no sample of 8 or 16 bits";
  const uint64_t want = SAMPLE_HEADER_BYTES + (uint64_t)length * (depth / 8) * (signed_bits < 0 ? 2 : 1);
  return length > 0 && want == size ? "" : "is a sample that does not fill its chunk";
}

DATAFILE *load_sound_datafile(const char *name) {
  datafile_image image = read_datafile_image(name, SOUND_DATAFILE_MAX_BYTES);
  if (image.status != READ_OK) return nullptr;
  // Mended (M30): the library's loader trusts the sizes it reads, so a sound datafile cut short or broken
  // could crash the game at start; such a file is now never loaded and the game stays silent. Every
  // object, properties aside, is a whole sample, and there is one for each event.
  big_endian_reader r{image.unpacked, 0, image.unpacked.size()};
  uint32_t magic, count;
  if (!r.number(LONG_BYTES, magic) || magic != (uint32_t)DAT_MAGIC || !r.number(LONG_BYTES, count) ||
      count != EVENT_COUNT || !datafile_objects_problem(image.unpacked, LONG_BYTES, sample_problem).empty())
    return nullptr;
  return load_datafile_image(image);
}

void start_sound(bool on, int volume) {
  if (!on || volume <= 0 || samples != nullptr) return;
  // The datafile first: without it no driver is opened at all.
  samples = load_sound_datafile(SOUND_DATAFILE_NAME);
  if (samples == nullptr) return;
  override_config_data(SOUND_CONFIG, sizeof(SOUND_CONFIG) - 1);
  snd_lib_error_set_handler(quiet);
  // With no device the library falls back on its silent driver, which is as good as none.
  if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0 || digi_driver == nullptr ||
      digi_driver->id == DIGI_NONE) {
    stop_sound();
    return;
  }
  sample_volume = (volume > VOLUME_MAX ? VOLUME_MAX : volume) * LIBRARY_VOLUME_MAX / VOLUME_MAX;
}

void set_sound_volume(int volume) {
  if (samples == nullptr) start_sound(true, volume);
  if (samples == nullptr) return;
  sample_volume = (volume > VOLUME_MAX ? VOLUME_MAX : volume) * LIBRARY_VOLUME_MAX / VOLUME_MAX;
  play_sounds(event_bit(EV_KEY));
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
