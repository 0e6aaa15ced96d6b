// Starting and stopping the sound, and playing the samples of a frame's events.
#include "sound/sound.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "platform/platform.h"
#include "world/events.h"

static DATAFILE *samples;
static int sample_volume;  // the library's 0 .. 255

static constexpr int LIBRARY_VOLUME_MAX = 255;
static constexpr int PAN_CENTRE = 128;
// The library halves a voice at the centre unless told that one voice may fill the output alone.
static constexpr int WHOLE_VOICE_SCALE = 0;
// At the centre and the volume scale above, the louder channel carries a voice at volume v as
// v * 258 / 65536 of the sample: a shade over the whole sample at full volume.
static constexpr double LIBRARY_GAIN_PER_VOLUME = 258.0 / 65536;

// The headroom the voices share: their peaks still to come, each at its voice's gain, add up to no more
// than this (-0.5 dB of full scale), so that overlapping effects never clip. A lone effect at the
// default volume lies well under it, and plays as it is.
static constexpr double MIX_CEILING = 0.944;
static constexpr int PEAK_BLOCK = 256;  // samples in each step of a sample's peak still to come
// For each event's sample, [k]: its loudest value, of full scale, from sample k * PEAK_BLOCK to its end.
static std::vector<double> peak_to_come[EVENT_COUNT];

// The voices the game started, with the event each plays; a voice the library took back for another
// sample, or one that has ended, no longer counts.
struct started_voice {
  int voice;
  int event;
};
static std::vector<started_voice> voices;

static constexpr size_t LONG_BYTES = 4;
static constexpr size_t WORD_BYTES = 2;
static constexpr uint32_t SAMPLE_HEADER_BYTES = 2 * WORD_BYTES + LONG_BYTES;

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

// The loudest value of a sample from each block to its end, of full scale. The library keeps samples
// of either depth unsigned, around the middle of their range; a stereo sample's channels count alike.
static std::vector<double> peaks_of(const SAMPLE *s) {
  const size_t values = (size_t)s->len * (s->stereo ? 2 : 1);
  const size_t per_block = (size_t)PEAK_BLOCK * (s->stereo ? 2 : 1);
  std::vector<double> rest((values + per_block - 1) / per_block, 0.0);
  for (size_t i = 0; i < values; i++) {
    const double v = s->bits == 16 ? (static_cast<const uint16_t *>(s->data)[i] - 32768) / 32768.0
                                   : (static_cast<const uint8_t *>(s->data)[i] - 128) / 128.0;
    rest[i / per_block] = std::max(rest[i / per_block], std::abs(v));
  }
  for (size_t k = rest.size(); k-- > 1;) rest[k - 1] = std::max(rest[k - 1], rest[k]);
  return rest;
}

void start_sound(bool on, int volume) {
  if (!on || volume <= 0 || samples != nullptr) return;
  // The datafile first: without it no driver is opened at all.
  samples = load_sound_datafile(SOUND_DATAFILE_NAME);
  if (samples == nullptr) return;
  if (!the_platform().start_sound_device(SOUND_RATE, SOUND_VOICES)) {
    stop_sound();
    return;
  }
  set_volume_per_voice(WHOLE_VOICE_SCALE);
  for (int e = 0; e < EVENT_COUNT; e++)
    peak_to_come[e] = peaks_of(static_cast<const SAMPLE *>(samples[e].dat));
  sample_volume = (volume > VOLUME_MAX ? VOLUME_MAX : volume) * LIBRARY_VOLUME_MAX / VOLUME_MAX;
}

void set_sound_volume(int volume) {
  if (samples == nullptr) start_sound(true, volume);
  if (samples == nullptr) return;
  sample_volume = (volume > VOLUME_MAX ? VOLUME_MAX : volume) * LIBRARY_VOLUME_MAX / VOLUME_MAX;
  play_sounds(event_bit(EV_KEY));
}

bool sound_started() { return samples != nullptr; }

// What is still to come of a started voice at its peak, of full scale; 0 once it has ended or been
// taken for another sample.
static double peak_still_to_come(const started_voice &v) {
  const SAMPLE *s = static_cast<const SAMPLE *>(samples[v.event].dat);
  if (voice_check(v.voice) != s) return 0;
  const int at = voice_get_position(v.voice);
  const std::vector<double> &rest = peak_to_come[v.event];
  return at < 0 || (size_t)(at / PEAK_BLOCK) >= rest.size() ? 0 : rest[(size_t)(at / PEAK_BLOCK)];
}

void play_sounds(uint32_t events) {
  if (samples == nullptr || events == 0) return;
  // Everything that will sound from now on: what the playing voices have left, and the new samples whole.
  double peaks = 0;
  std::vector<started_voice> playing;
  for (const started_voice &v : voices) {
    const double p = peak_still_to_come(v);
    if (p > 0) playing.push_back(v), peaks += p;
  }
  for (int e = 0; e < EVENT_COUNT; e++)
    if (events & event_bit(static_cast<frame_event>(e)))
      peaks += peak_to_come[e].empty() ? 0 : peak_to_come[e][0];
  // One volume for every voice, the player's own unless their peaks together would pass the ceiling.
  // The mixer takes a voice's volume at the start of each buffer it mixes, so a change is a step there.
  int volume = sample_volume;
  if (peaks * LIBRARY_GAIN_PER_VOLUME * sample_volume > MIX_CEILING) {
    volume = (int)(MIX_CEILING / (peaks * LIBRARY_GAIN_PER_VOLUME));
    for (const started_voice &v : playing) voice_set_volume(v.voice, volume);
    // The old voices go down before the new ones start, and the volume scale is set again only for the
    // mixer's lock it takes: once it returns, no buffer begun with the old voices at their old volume is
    // still being mixed, so no buffer holds both those and the new voices.
    set_volume_per_voice(WHOLE_VOICE_SCALE);
  }
  voices = playing;
  for (int e = 0; e < EVENT_COUNT; e++) {
    if (!(events & event_bit(static_cast<frame_event>(e)))) continue;
    SAMPLE *s = static_cast<SAMPLE *>(samples[e].dat);
    const int voice = allocate_voice(s);
    if (voice < 0) continue;
    voice_set_pan(voice, PAN_CENTRE);
    voice_set_frequency(voice, s->freq);
    voice_set_playmode(voice, PLAYMODE_PLAY);
    voice_set_volume(voice, volume);
    voice_start(voice);
    release_voice(voice);
    voices.erase(std::remove_if(voices.begin(), voices.end(),
                                [&](const started_voice &o) { return o.voice == voice; }),
                 voices.end());
    voices.push_back({voice, e});
  }
}

void stop_sound() {
  the_platform().stop_sound_device();
  voices.clear();
  if (samples != nullptr) unload_datafile(samples);
  samples = nullptr;
}
