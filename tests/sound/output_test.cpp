// The game's sound as the sound system receives it: the library's own sound driver plays the game's
// effects into the sound system's file device, and the test measures the WAV file it writes.
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "files/files.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "world/events.h"

namespace {

constexpr double FULL = 32768;
constexpr int CHANNELS = 2;                      // the game's mixer works in stereo
constexpr size_t CAPTURE_MAX_BYTES = 64 << 20;   // far more than a test writes
constexpr int GAP_MS = 250;                      // silence left after each effect, so each stands alone
constexpr size_t GAP_SAMPLES = SOUND_RATE / 20;  // 50 ms of exact silence ends an effect in the capture
constexpr int FRAME_MS = 11;                     // the game's frame
constexpr double LOUDNESS_WINDOW_S = 0.1;

std::string capture_path;  // where the sound system's file device writes

double db(double ratio) { return 20 * std::log10(ratio); }

// The sound system's default device, for this process alone: a file of what is played, at the pace of
// a device that plays nothing.
void point_the_sound_system_at(const std::string &dir) {
  capture_path = dir + "/capture.wav";
  const std::string config = dir + "/asound.conf";
  std::ofstream(config) << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" << capture_path
                        << "\"\n  format \"wav\"\n}\n";
  setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
}

// The capture as signed values, channel after channel in turn, from its WAV header on.
std::vector<int> captured() {
  file_read read = read_regular_file(capture_path, CAPTURE_MAX_BYTES);
  EXPECT_EQ(read.status, READ_OK) << capture_path;
  const std::string &b = read.bytes;
  std::vector<int> values;
  const size_t data = b.find("data", 12);
  if (b.compare(0, 4, "RIFF") != 0 || data == std::string::npos) {
    ADD_FAILURE() << "the capture is no WAV file";
    return values;
  }
  EXPECT_EQ((uint8_t)b[22], CHANNELS);
  EXPECT_EQ((uint8_t)b[34], 16) << "bits per value";
  for (size_t i = data + 8; i + 1 < b.size(); i += 2)
    values.push_back((uint8_t)b[i] | (uint8_t)b[i + 1] << 8);
  // The driver may hand the device unsigned values, which the file takes as they come: every value is
  // taken from the silence level, the capture's most common value, around the circle of 16 bits.
  std::vector<int> uses(1 << 16, 0);
  for (int x : values) uses[x]++;
  const int silence = (int)(std::max_element(uses.begin(), uses.end()) - uses.begin());
  for (int &x : values) x = ((x - silence + 0x8000) & 0xffff) - 0x8000;
  values.resize(values.size() / CHANNELS * CHANNELS);
  return values;
}

// Plays the game's sound at volume through the steps given: events to play, then a wait, and for a
// step that stands apart, a wait until no voice plays and the silence after it.
struct step {
  uint32_t events;
  int wait_ms;
  bool apart;
};

void silence_after_the_last_voice() {
  constexpr int POLL_MS = 5, LONGEST_MS = 5000;
  for (int waited = 0; waited < LONGEST_MS; waited += POLL_MS) {
    bool playing = false;
    for (int v = 0; v < VIRTUAL_VOICES; v++) playing = playing || voice_get_position(v) >= 0;
    if (!playing) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(GAP_MS));
}

std::vector<int> play(int volume, const std::vector<step> &steps) {
  std::filesystem::remove(capture_path);
  start_sound(true, volume);
  EXPECT_TRUE(sound_started());
  EXPECT_EQ(digi_driver->id, DIGI_ALSA) << "the sound system's own driver";
  std::this_thread::sleep_for(std::chrono::milliseconds(GAP_MS));
  for (const step &s : steps) {
    play_sounds(s.events);
    std::this_thread::sleep_for(std::chrono::milliseconds(s.wait_ms));
    if (s.apart) silence_after_the_last_voice();
  }
  stop_sound();
  return captured();
}

int sample_ms(frame_event e) {
  static DATAFILE *d = load_sound_datafile(SOUND_DATAFILE_NAME);
  EXPECT_NE(d, nullptr);
  return d == nullptr ? 0 : (int)(static_cast<const SAMPLE *>(d[e].dat)->len * 1000 / SOUND_RATE);
}

// The stretches of the capture that are not silence, split where 50 ms or more of exact silence lies
// between: [first, last) in stereo frames.
std::vector<std::pair<size_t, size_t>> sounds_in(const std::vector<int> &v) {
  std::vector<std::pair<size_t, size_t>> found;
  const size_t frames = v.size() / CHANNELS;
  size_t quiet = GAP_SAMPLES;
  for (size_t f = 0; f < frames; f++) {
    const bool heard = v[CHANNELS * f] != 0 || v[CHANNELS * f + 1] != 0;
    if (heard && quiet >= GAP_SAMPLES) found.push_back({f, f + 1});
    if (heard) found.back().second = f + 1;
    quiet = heard ? 0 : quiet + 1;
  }
  return found;
}

int peak(const std::vector<int> &v, size_t from = 0, size_t to = SIZE_MAX) {
  int p = 0;
  for (size_t i = from * CHANNELS; i < std::min(v.size(), to * CHANNELS); i++)
    p = std::max(p, std::abs(v[i]));
  return p;
}

void fft(std::vector<std::complex<double>> &a, bool inverse) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; i++) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> turn = std::polar(1.0, (inverse ? 2 : -2) * M_PI / (double)len);
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (size_t j = 0; j < len / 2; j++, w *= turn) {
        const std::complex<double> u = a[i + j], t = a[i + j + len / 2] * w;
        a[i + j] = u + t;
        a[i + j + len / 2] = u - t;
      }
    }
  }
  if (inverse)
    for (auto &x : a) x /= (double)n;
}

// The A-weighting's gain at hz: how much the ear makes of a tone there, 1 at 1 kHz.
double a_weight(double hz) {
  const double f2 = hz * hz, g = 12194.0 * 12194.0;
  const double r =
      g * f2 * f2 / ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) * (f2 + g));
  return r * std::pow(10.0, 2.0 / 20);
}

// An effect's loudness: its loudest 100 ms, A-weighted, as the RMS of both channels' mean in dB of full
// scale.
double loudness(const std::vector<int> &v, size_t from, size_t to) {
  const size_t window = (size_t)(LOUDNESS_WINDOW_S * SOUND_RATE);
  size_t n = 1;
  while (n < to - from + 2 * window) n <<= 1;
  std::vector<std::complex<double>> a(n);
  for (size_t f = from; f < to; f++) a[f - from] = (v[CHANNELS * f] + v[CHANNELS * f + 1]) / (2 * FULL);
  fft(a, false);
  for (size_t i = 0; i < n; i++) a[i] *= a_weight((double)std::min(i, n - i) * SOUND_RATE / (double)n);
  fft(a, true);
  double sum = 0, loudest = 0;
  for (size_t i = 0; i < n; i++) {
    sum += std::norm(a[i].real());
    if (i >= window) sum -= std::norm(a[i - window].real());
    loudest = std::max(loudest, sum);
  }
  return 10 * std::log10(loudest / (double)window);
}

constexpr frame_event SHORT_EFFECTS[] = {EV_JUMP, EV_KEY,       EV_AMMO, EV_DOOR,
                                         EV_SHOT, EV_ENEMY_HIT, EV_HURT, EV_TURRET};

// Each effect alone at the default volume: it peaks between -3 and -1 dB of full scale, the short ones
// lie within 3 dB of each other in loudness, and between them the capture is exactly silent.
TEST(SoundOutput, EachEffectAloneAtTheDefaultVolumePeaksJustUnderFullScaleAndTheShortOnesMatch) {
  std::vector<step> steps;
  for (int e = 0; e < EVENT_COUNT; e++) steps.push_back({event_bit(static_cast<frame_event>(e)), 0, true});
  const std::vector<int> v = play(VOLUME_DEFAULT, steps);
  const auto found = sounds_in(v);
  ASSERT_EQ(found.size(), (size_t)EVENT_COUNT) << "one sound heard for each effect played";
  double quietest = 0, loudest = -1000;
  for (int e = 0; e < EVENT_COUNT; e++) {
    SCOPED_TRACE(EVENT_NAMES[e]);
    const auto [from, to] = found[e];
    const double peak_db = db(peak(v, from, to) / FULL), loud = loudness(v, from, to);
    std::printf("%-7s %5.0f ms  peak %6.2f dBFS  loudness %6.2f dB\n", EVENT_NAMES[e],
                (double)(to - from) * 1000 / SOUND_RATE, peak_db, loud);
    EXPECT_GE(peak_db, -3.0);
    EXPECT_LE(peak_db, -1.0);
    EXPECT_NEAR((double)(to - from) * 1000 / SOUND_RATE, sample_ms(static_cast<frame_event>(e)), 2);
    if (std::find(std::begin(SHORT_EFFECTS), std::end(SHORT_EFFECTS), e) != std::end(SHORT_EFFECTS)) {
      quietest = std::min(quietest, loud);
      loudest = std::max(loudest, loud);
    }
  }
  std::printf("the short effects' loudness spreads over %.2f dB\n", loudest - quietest);
  EXPECT_LE(loudest - quietest, 3.0);
}

// Effects that overlap share the headroom: every short effect at once, a second one starting while the
// first still sounds, and effects started frame after frame never reach full scale, at the default
// volume and at the top of the volume, though their peaks added up lie far above it.
TEST(SoundOutput, OverlappingEffectsNeverClip) {
  uint32_t every_short = 0;
  for (frame_event e : SHORT_EFFECTS) every_short |= event_bit(e);
  std::vector<step> steps = {
      {every_short, 0, true},           {event_bit(EV_HURT), 30, false},
      {event_bit(EV_JUMP), 40, false},  {event_bit(EV_SHOT), 0, true},
      {event_bit(EV_DOOR), 100, false}, {event_bit(EV_KEY) | event_bit(EV_AMMO), 0, true}};
  for (int frame = 0; frame < 40; frame++)
    steps.push_back({frame % 2 ? every_short : event_bit(SHORT_EFFECTS[frame / 2 % 8]), FRAME_MS, false});
  steps.push_back({0, 0, true});
  for (int volume : {VOLUME_DEFAULT, VOLUME_MAX}) {
    SCOPED_TRACE(volume);
    const std::vector<int> v = play(volume, steps);
    const auto found = sounds_in(v);
    ASSERT_GE(found.size(), 4u) << "the four groups of effects were heard";
    const double peak_db = db(peak(v) / FULL);
    int clipped = 0;
    for (int x : v) clipped += x >= 32767 || x <= -32768;
    std::printf("volume %d: the overlaps peak at %.2f dBFS, %d values at full scale\n", volume, peak_db,
                clipped);
    EXPECT_EQ(clipped, 0);
    EXPECT_LE(peak_db, -0.45) << "the mix keeps under its ceiling of -0.5 dB";
    EXPECT_GE(peak_db, -3.0) << "and still plays them loud";
  }
}

}  // namespace

// The library started without a system driver, but with its sound system driver as the game has it:
// the driver lists, the modules that hold the drivers, and the background thread that feeds the device.
int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string pattern = (std::filesystem::temp_directory_path() / "keyhop-sound-XXXXXX").string();
  std::vector<char> made(pattern.begin(), pattern.end());
  made.push_back('\0');
  if (mkdtemp(made.data()) == nullptr) return 1;
  point_the_sound_system_at(made.data());
  system_none.timer_drivers = [] { return _timer_driver_list; };
  system_none.digi_drivers = [] { return _unix_digi_driver_list; };
  system_none.create_mutex = _unix_create_mutex;
  system_none.destroy_mutex = _unix_destroy_mutex;
  system_none.lock_mutex = _unix_lock_mutex;
  system_none.unlock_mutex = _unix_unlock_mutex;
  install_allegro(SYSTEM_NONE, &errno, atexit);
  _unix_driver_lists_init();
  _unix_load_modules(SYSTEM_NONE);
  _unix_bg_man = &_bg_man_pthreads;
  // The desktop's own sound device, the library's digital driver.
  use_platform(desktop_platform());
  std::filesystem::current_path(KEYHOP_GAME_DIR);
  const int failed = _unix_bg_man->init() == 0 ? RUN_ALL_TESTS() : 1;
  std::filesystem::remove_all(made.data());
  return failed;
}
