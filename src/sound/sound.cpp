// Starting and stopping the sound, and playing the samples of a frame's events.
#include "sound/sound.h"

#include <alsa/asoundlib.h>

#include <vector>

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
// Far more than the game's sounds take; a larger file is refused before it is read whole.
static constexpr size_t SOUND_DATAFILE_MAX_BYTES = 8 << 20;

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

// The library's numbers in a datafile are big-endian.
static bool number(const std::vector<uint8_t> &b, size_t &at, size_t bytes, uint32_t &value) {
  if (b.size() - at < bytes) return false;
  value = 0;
  for (size_t i = 0; i < bytes; i++) value = value << 8 | b[at + i];
  at += bytes;
  return true;
}

// A sample's chunk: its bits (negative for stereo) and rate as words, its length in samples, then the
// samples themselves.
static bool sample_fits(const std::vector<uint8_t> &b, size_t at, uint32_t size) {
  uint32_t bits, rate, length;
  if (size < SAMPLE_HEADER_BYTES || !number(b, at, WORD_BYTES, bits) || !number(b, at, WORD_BYTES, rate) ||
      !number(b, at, LONG_BYTES, length))
    return false;
  const int16_t signed_bits = (int16_t)bits;
  const int depth = signed_bits < 0 ? -signed_bits : signed_bits;
  if ((depth != 8 && depth != 16) || rate == 0) return false;
  const uint64_t want = SAMPLE_HEADER_BYTES + (uint64_t)length * (depth / 8) * (signed_bits < 0 ? 2 : 1);
  return length > 0 && want == size;
}

// Every object of the file, properties aside, is a whole sample, and there is one for each event.
static bool sound_bytes_fit(const std::vector<uint8_t> &b) {
  size_t at = 0;
  uint32_t magic, count;
  if (!number(b, at, LONG_BYTES, magic) || magic != (uint32_t)DAT_MAGIC ||
      !number(b, at, LONG_BYTES, count) || count != EVENT_COUNT)
    return false;
  for (uint32_t made = 0; made < count;) {
    uint32_t type, size, unpacked;
    if (!number(b, at, LONG_BYTES, type)) return false;
    if (type == (uint32_t)DAT_PROPERTY) {
      uint32_t property;
      if (!number(b, at, LONG_BYTES, property) || !number(b, at, LONG_BYTES, size) || size > b.size() - at)
        return false;
      at += size;
      continue;
    }
    if (type != (uint32_t)DAT_SAMPLE || !number(b, at, LONG_BYTES, size) ||
        !number(b, at, LONG_BYTES, unpacked) || unpacked != size || size > b.size() - at ||
        !sample_fits(b, at, size))
      return false;
    at += size;
    made++;
  }
  return true;
}

DATAFILE *load_sound_datafile(const char *name) {
  std::vector<uint8_t> bytes;
  if (!read_datafile_bytes(name, SOUND_DATAFILE_MAX_BYTES, bytes)) return nullptr;
  // Mended: the library's loader trusts the sizes it reads, so a sound datafile cut short or broken
  // could crash the game at start; such a file is now never loaded and the game stays silent.
  if (bytes.size() > SOUND_DATAFILE_MAX_BYTES || !sound_bytes_fit(bytes)) return nullptr;
  return load_datafile(name);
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
