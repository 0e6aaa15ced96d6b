// The game's sound played into a capture driver built on the library's own mixer: the test pulls the
// mixed sound a buffer at a time and finds each frame's samples where and as loud as they should be.
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "input/input.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "run/campaign.h"
#include "run/end_screens.h"
#include "run/game_loop.h"
#include "run/level_start.h"
#include "run/messages.h"
#include "run/pause.h"
#include "run/progress.h"
#include "run/reset.h"
#include "shell/command_line.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "world/events.h"
#include "world/world.h"

namespace {

constexpr int DIGI_CAPTURE = AL_ID('C', 'A', 'P', 'T');
constexpr int BUFFER_SAMPLES = 512;  // samples of each channel mixed per pull
constexpr int SIGNED_OUTPUT = 1;
constexpr int SEARCH_LAG = 200;  // samples either way looked at for the best match

int capture_opened;  // how often the game opened the driver
DIGI_DRIVER capture;

int capture_detect(int input) { return input ? FALSE : TRUE; }
int capture_init(int input, int voices) {
  if (input) return -1;
  capture_opened++;
  capture.voices = voices;
  // In stereo, as the game's own drivers mix: the library's mono mixing writes past its buffer.
  return _mixer_init(BUFFER_SAMPLES * 2, SOUND_RATE, TRUE, TRUE, &capture.voices);
}
void capture_exit(int) { _mixer_exit(); }

DIGI_DRIVER make_capture() {
  DIGI_DRIVER d{};
  d.id = DIGI_CAPTURE;
  d.name = d.desc = d.ascii_name = "capture";
  d.max_voices = d.def_voices = SOUND_VOICES;
  d.detect = capture_detect;
  d.init = capture_init;
  d.exit = capture_exit;
  d.init_voice = _mixer_init_voice;
  d.release_voice = _mixer_release_voice;
  d.start_voice = _mixer_start_voice;
  d.stop_voice = _mixer_stop_voice;
  d.loop_voice = _mixer_loop_voice;
  d.get_position = _mixer_get_position;
  d.set_position = _mixer_set_position;
  d.get_volume = _mixer_get_volume;
  d.set_volume = _mixer_set_volume;
  d.ramp_volume = _mixer_ramp_volume;
  d.stop_volume_ramp = _mixer_stop_volume_ramp;
  d.get_frequency = _mixer_get_frequency;
  d.set_frequency = _mixer_set_frequency;
  d.sweep_frequency = _mixer_sweep_frequency;
  d.stop_frequency_sweep = _mixer_stop_frequency_sweep;
  d.get_pan = _mixer_get_pan;
  d.set_pan = _mixer_set_pan;
  d.sweep_pan = _mixer_sweep_pan;
  d.stop_pan_sweep = _mixer_stop_pan_sweep;
  d.set_echo = _mixer_set_echo;
  d.set_tremolo = _mixer_set_tremolo;
  d.set_vibrato = _mixer_set_vibrato;
  return d;
}

_DRIVER_INFO capture_list[] = {{DIGI_CAPTURE, &capture, TRUE}, {0, nullptr, 0}};
_DRIVER_INFO *capture_drivers() { return capture_list; }
_DRIVER_INFO *timer_drivers() { return _timer_driver_list; }

// The next n buffers of mixed sound, as signed values of the left channel.
std::vector<int16_t> pull(int buffers) {
  std::vector<int16_t> out;
  std::vector<int16_t> stereo(2 * BUFFER_SAMPLES);
  for (int b = 0; b < buffers; b++) {
    _mix_some_samples((uintptr_t)stereo.data(), 0, SIGNED_OUTPUT);
    for (int i = 0; i < BUFFER_SAMPLES; i++) out.push_back(stereo[2 * i]);
  }
  return out;
}

// The packed sample of an event, as signed values.
std::vector<int16_t> sample_of(frame_event e) {
  static DATAFILE *d = load_datafile(SOUND_DATAFILE_NAME);
  EXPECT_NE(d, nullptr);
  const SAMPLE *s = static_cast<const SAMPLE *>(d[e].dat);
  const uint16_t *raw = static_cast<const uint16_t *>(s->data);
  std::vector<int16_t> v(s->len);
  for (size_t i = 0; i < v.size(); i++) v[i] = (int16_t)(raw[i] ^ 0x8000);
  return v;
}

// How alike the mixed sound from offset is to the sample: 1 for the same shape at any loudness.
double likeness(const std::vector<int16_t> &mixed, long offset, const std::vector<int16_t> &sample) {
  double dot = 0, mm = 0, ss = 0;
  for (size_t i = 0; i < sample.size(); i++) {
    long at = offset + (long)i;
    double m = at >= 0 && at < (long)mixed.size() ? mixed[at] : 0;
    dot += m * sample[i];
    mm += m * m;
    ss += (double)sample[i] * sample[i];
  }
  return mm == 0 || ss == 0 ? 0 : dot / std::sqrt(mm * ss);
}

int peak(const std::vector<int16_t> &v) {
  int p = 0;
  for (int16_t x : v) p = std::max(p, std::abs((int)x));
  return p;
}

int buffers_for(size_t samples) { return (int)(samples / BUFFER_SAMPLES) + 2; }

// The desktop's own sound device, the library's digital driver, with its output captured.
class Mixing : public testing::Test {
 protected:
  void SetUp() override { use_platform(desktop_platform()); }
  void TearDown() override { stop_sound(); }
};

TEST_F(Mixing, AFramesEventsSoundFromTheNextBufferOn) {
  start_sound(true, VOLUME_MAX);
  ASSERT_TRUE(sound_started());
  EXPECT_EQ(digi_driver->id, DIGI_CAPTURE);
  EXPECT_EQ(peak(pull(2)), 0) << "nothing plays before an event";
  for (frame_event e : {EV_KEY, EV_HURT, EV_WON}) {
    SCOPED_TRACE(EVENT_NAMES[e]);
    const std::vector<int16_t> sample = sample_of(e);
    play_sounds(event_bit(e));
    std::vector<int16_t> mixed = pull(buffers_for(sample.size()));
    long best = -SEARCH_LAG;
    for (long lag = -SEARCH_LAG; lag <= SEARCH_LAG; lag++)
      if (likeness(mixed, lag, sample) > likeness(mixed, best, sample)) best = lag;
    EXPECT_EQ(best, 0) << "the sample starts with the buffer after the frame";
    EXPECT_GT(likeness(mixed, 0, sample), 0.99);
    EXPECT_EQ(peak(std::vector<int16_t>(mixed.begin() + (long)sample.size(), mixed.end())), 0)
        << "the sample ends where it should";
  }
  // Two events of one frame sound together.
  const std::vector<int16_t> jump = sample_of(EV_JUMP), shot = sample_of(EV_SHOT);
  play_sounds(event_bit(EV_JUMP) | event_bit(EV_SHOT));
  std::vector<int16_t> both = pull(buffers_for(std::max(jump.size(), shot.size())));
  EXPECT_GT(likeness(both, 0, jump), 0.3);
  EXPECT_GT(likeness(both, 0, shot), 0.3);
}

TEST_F(Mixing, VolumeScalesTheSoundAndOffOrZeroOpenNothing) {
  const std::vector<int16_t> sample = sample_of(EV_DOOR);
  int loudness[2] = {};
  const int volumes[2] = {VOLUME_MAX, VOLUME_MAX / 2};
  for (int i = 0; i < 2; i++) {
    start_sound(true, volumes[i]);
    ASSERT_TRUE(sound_started());
    play_sounds(event_bit(EV_DOOR));
    loudness[i] = peak(pull(buffers_for(sample.size())));
    stop_sound();
  }
  ASSERT_GT(loudness[0], 0);
  EXPECT_NEAR((double)loudness[1] / loudness[0], 0.5, 0.03);

  const struct {
    const char *what;
    bool on;
    int volume;
  } silent[] = {{"sound off", false, VOLUME_DEFAULT}, {"volume 0", true, 0}};
  for (const auto &s : silent) {
    SCOPED_TRACE(s.what);
    const int opened = capture_opened;
    start_sound(s.on, s.volume);
    EXPECT_FALSE(sound_started());
    EXPECT_EQ(capture_opened, opened) << "the driver is never opened";
    play_sounds(~0u);
  }
}

// Every built sound sits centred on silence, peaks between -1 and -0.1 dB of full scale (the game plays
// it lower by its volume), and begins and ends at silence, so none clicks when it starts or stops, or
// over the mixer's other voices.
TEST_F(Mixing, EachSoundIsCentredPeaksJustUnderFullScaleAndStartsAndEndsSilent) {
  constexpr double FULL = 32768;
  for (int e = 0; e < EVENT_COUNT; e++) {
    SCOPED_TRACE(EVENT_NAMES[e]);
    const std::vector<int16_t> s = sample_of(static_cast<frame_event>(e));
    ASSERT_FALSE(s.empty());
    double sum = 0;
    for (int16_t v : s) sum += v;
    EXPECT_LT(std::fabs(sum / (double)s.size()) / FULL, 0.005) << "DC offset";
    const double peak_db = 20 * std::log10(peak(s) / FULL);
    EXPECT_GE(peak_db, -1.0);
    EXPECT_LE(peak_db, -0.1);
    EXPECT_LE(std::abs((int)s.front()), FULL / 1000);
    EXPECT_LE(std::abs((int)s.back()), FULL / 1000);
  }
}

// The key's bright square note holds its harmonics alone: what a naive square folds back from above
// the Nyquist frequency would lie between them.
TEST_F(Mixing, TheKeysSquareNoteFoldsNothingBack) {
  constexpr double NOTE_HZ = 1047;                 // key.txt's first note
  constexpr int N = 1024, FROM = SOUND_RATE / 50;  // a window of the note's steady part
  constexpr int NEAR_BINS = 3;
  const std::vector<int16_t> s = sample_of(EV_KEY);
  ASSERT_GE((int)s.size(), FROM + N);
  double on_harmonics = 0, between = 0;
  for (int bin = 1; bin < N / 2; bin++) {
    std::complex<double> sum = 0;
    for (int i = 0; i < N; i++) {
      const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * i / (N - 1));
      sum += s[FROM + i] * hann * std::polar(1.0, -2 * M_PI * bin * i / N);
    }
    const double hz = (double)bin * SOUND_RATE / N;
    const double k = std::round(hz / NOTE_HZ);
    (k >= 1 && std::fabs(hz - k * NOTE_HZ) <= NEAR_BINS * (double)SOUND_RATE / N ? on_harmonics : between) +=
        std::norm(sum);
  }
  EXPECT_LT(10 * std::log10(between / on_harmonics), -30.0);  // M42: 8 dB under them when drawn naively
}

// Without the sound datafile beside the game nothing is opened either.
TEST_F(Mixing, NoSoundDatafileOpensNothing) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  const int opened = capture_opened;
  start_sound(true, VOLUME_MAX);
  std::filesystem::current_path(here);
  EXPECT_FALSE(sound_started());
  EXPECT_EQ(capture_opened, opened);
}

}  // namespace

// The library without a system driver, given the capture driver, a timer and locks before it starts.
int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  capture = make_capture();
  system_none.digi_drivers = capture_drivers;
  system_none.timer_drivers = timer_drivers;
  system_none.create_mutex = _unix_create_mutex;
  system_none.destroy_mutex = _unix_destroy_mutex;
  system_none.lock_mutex = _unix_lock_mutex;
  system_none.unlock_mutex = _unix_unlock_mutex;
  install_allegro(SYSTEM_NONE, &errno, atexit);
  std::filesystem::current_path(KEYHOP_GAME_DIR);
  return RUN_ALL_TESTS();
}
