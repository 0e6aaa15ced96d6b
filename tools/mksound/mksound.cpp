// Builds the sound datafile from the sound descriptions of the art folder.
//
// mksound SOUND_DIR WORK_DIR DAT_PROGRAM OUTPUT
//
// Each description, a short text of synthesis settings, becomes a 16-bit mono WAV in WORK_DIR; the
// library's dat program packs them in the order of the frame's events, and the packed file is read back
// and compared with what was made, so a build never ships sounds that differ from their descriptions.
#include <allegro.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/files.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

constexpr int RATE = SOUND_RATE;
constexpr double FULL_SCALE = 32768;  // what 0 dB stands for; -0.1 dB lies inside 16 bits
constexpr int PERCENT = 100;
constexpr double MS_PER_S = 1000.0;
constexpr int LONGEST_MS = 1500;  // an effect is short; a jingle at most this long
constexpr uint32_t NOISE_SEED = 12345;
constexpr double DB_PER_DECADE = 20.0;
// Every sound peaks in this range, just under full scale: the game's default volume, 80 of 100, plays it
// 2 dB lower, from -3 to -2 dB of full scale, and the volume's top leaves it as it is.
constexpr double PEAK_DB_LOWEST = -1.0;
constexpr double PEAK_DB_HIGHEST = -0.1;

enum class waveform { square, triangle, sine, saw, noise };

// One sound's settings, as its description gives them.
struct sound_desc {
  waveform wave = waveform::square;
  int length_ms = 0;
  double pitch_from = 440, pitch_to = 440;  // Hz, swept from the first to the second over each note
  std::vector<double> notes;                // when given, the length is split evenly between them
  int attack_ms = 0;                        // rising from silence
  int release_ms = 0;                       // falling to silence at the end of each note
  int duty = 50;                            // percent of a square's period spent high
  int noise = 0;                            // percent of white noise mixed in
  double peak_db = PEAK_DB_HIGHEST;         // the loudest sample, in dB of full scale
};

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "mksound: %s\n", what.c_str());
  std::exit(1);
}

int percent(const std::string &where, double v) {
  if (v < 0 || v > PERCENT) fail(where + ": a percentage runs from 0 to 100");
  return (int)v;
}

sound_desc read_desc(const std::filesystem::path &path) {
  file_read read = read_regular_file(path.string(), TEXT_MAX_BYTES);
  if (read.status != READ_OK) fail(path.string() + " " + read_failure(read.status, TEXT_MAX_BYTES));
  std::istringstream in(read.bytes);
  sound_desc d;
  int line_no = 0;
  for (std::string line; std::getline(in, line);) {
    line_no++;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string name;
    if (!(words >> name)) continue;
    const std::string where = path.string() + ":" + std::to_string(line_no);
    std::vector<double> values;
    std::string word;
    std::vector<std::string> texts;
    while (words >> word) {
      texts.push_back(word);
      char *end = nullptr;
      double v = std::strtod(word.c_str(), &end);
      values.push_back(*end == '\0' ? v : NAN);
    }
    auto number = [&](size_t i) {
      if (i >= values.size() || std::isnan(values[i])) fail(where + ": " + name + " needs a number");
      return values[i];
    };
    if (name == "wave") {
      const std::string w = texts.empty() ? "" : texts[0];
      if (w == "square")
        d.wave = waveform::square;
      else if (w == "triangle")
        d.wave = waveform::triangle;
      else if (w == "sine")
        d.wave = waveform::sine;
      else if (w == "saw")
        d.wave = waveform::saw;
      else if (w == "noise")
        d.wave = waveform::noise;
      else
        fail(where + ": unknown wave '" + w + "'");
    } else if (name == "length") {
      d.length_ms = (int)number(0);
    } else if (name == "pitch") {
      d.pitch_from = number(0);
      d.pitch_to = values.size() > 1 ? number(1) : d.pitch_from;
    } else if (name == "notes") {
      for (size_t i = 0; i < values.size(); i++) d.notes.push_back(number(i));
    } else if (name == "attack") {
      d.attack_ms = (int)number(0);
    } else if (name == "release") {
      d.release_ms = (int)number(0);
    } else if (name == "duty") {
      d.duty = percent(where, number(0));
    } else if (name == "noise") {
      d.noise = percent(where, number(0));
    } else if (name == "peak") {
      d.peak_db = number(0);
      if (d.peak_db < PEAK_DB_LOWEST || d.peak_db > PEAK_DB_HIGHEST)
        fail(where + ": a peak runs from -1 to -0.1 dB of full scale");
    } else {
      fail(where + ": unknown setting '" + name + "'");
    }
  }
  if (d.length_ms <= 0 || d.length_ms > LONGEST_MS) fail(path.string() + ": length must be 1 to 1500 ms");
  return d;
}

// How much of a harmonic at harmonic_hz is kept: all of it well below the Nyquist frequency, none at or
// above it, and a fade between, so that a harmonic sweeping past it comes and goes without a click.
double band_limit(double harmonic_hz) {
  constexpr double NYQUIST = RATE / 2.0;
  constexpr double FADE_FROM = 0.8 * NYQUIST;
  if (harmonic_hz <= FADE_FROM) return 1.0;
  if (harmonic_hz >= NYQUIST) return 0.0;
  return (NYQUIST - harmonic_hz) / (NYQUIST - FADE_FROM);
}

// Mended (M42): one sample of a waveform at phase (in periods) and frequency hz, summed from its
// harmonics below the Nyquist frequency. Drawn sample by sample the square folded its upper harmonics
// back between the notes' own, and a narrow pulse sat off silence by its mean; now the square, saw and
// triangle fold nothing back and hold no constant part.
double wave_at(const sound_desc &d, double phase, double hz) {
  double v = 0;
  const double duty = d.duty / (double)PERCENT;
  for (int k = 1; k * hz < RATE / 2.0; k++) {
    const double keep = band_limit(k * hz);
    const double angle = 2 * M_PI * k * phase;
    switch (d.wave) {
      case waveform::square:  // +1 for the duty's share of the period, -1 after it, less its mean
        v += keep * 4 / (k * M_PI) * std::sin(M_PI * k * duty) * std::cos(angle - M_PI * k * duty);
        break;
      case waveform::saw:  // rising from -1 to 1
        v -= keep * 2 / (k * M_PI) * std::sin(angle);
        break;
      case waveform::triangle:  // -1 at the period's start, 1 at its middle
        if (k % 2 == 1) v -= keep * 8 / (M_PI * M_PI * k * k) * std::cos(angle);
        break;
      case waveform::sine: return std::sin(angle);
      case waveform::noise: return 0;
    }
  }
  return v;
}

// The sound as signed 16-bit values at RATE, its loudest sample at the description's peak.
std::vector<int16_t> render(const sound_desc &d) {
  const size_t total = (size_t)d.length_ms * RATE / (size_t)MS_PER_S;
  const std::vector<double> notes = d.notes.empty() ? std::vector<double>{d.pitch_from} : d.notes;
  const size_t per_note = total / notes.size();
  // At least a sample each way, so that every note rises from silence and falls back to it.
  const size_t attack = std::max<size_t>(1, (size_t)(d.attack_ms * RATE / MS_PER_S));
  const size_t release = std::max<size_t>(1, (size_t)(d.release_ms * RATE / MS_PER_S));
  std::vector<double> shaped(per_note * notes.size());
  uint32_t noise_state = NOISE_SEED;
  for (size_t n = 0; n < notes.size(); n++) {
    const double from = notes[n];
    const double to = d.notes.empty() ? d.pitch_to : from;
    double phase = 0;
    for (size_t i = 0; i < per_note; i++) {
      const double t = (double)i / (double)per_note;
      const double hz = from * std::pow(to / from, t);
      phase += hz / RATE;
      phase -= std::floor(phase);
      noise_state = noise_state * 1103515245u + 12345u;
      const double white = (double)((noise_state >> 16) & 0x7fff) / 16383.5 - 1.0;
      double v = d.wave == waveform::noise ? white : wave_at(d, phase, hz);
      v = v * (PERCENT - d.noise) / PERCENT + white * d.noise / PERCENT;
      double env = std::min(1.0, (double)i / (double)attack);
      env = std::min(env, (double)(per_note - 1 - i) / (double)release);
      shaped[n * per_note + i] = v * env;
    }
  }
  double loudest = 0;
  for (double v : shaped) loudest = std::max(loudest, std::fabs(v));
  const double gain = loudest > 0 ? std::pow(10.0, d.peak_db / DB_PER_DECADE) * FULL_SCALE / loudest : 0;
  std::vector<int16_t> out(shaped.size());
  for (size_t i = 0; i < shaped.size(); i++) out[i] = (int16_t)std::lround(shaped[i] * gain);
  return out;
}

void put16(std::ofstream &out, uint16_t v) {
  const char b[2] = {(char)(v & 0xff), (char)(v >> 8)};
  out.write(b, 2);
}

void put32(std::ofstream &out, uint32_t v) {
  put16(out, (uint16_t)(v & 0xffff));
  put16(out, (uint16_t)(v >> 16));
}

void write_wav(const std::string &path, const std::vector<int16_t> &samples) {
  constexpr uint32_t FMT_BYTES = 16;
  constexpr uint16_t PCM = 1, CHANNELS = 1, BITS = 16;
  const uint32_t data_bytes = (uint32_t)(samples.size() * sizeof(int16_t));
  std::ofstream out(path, std::ios::binary);
  if (!out) fail("cannot write " + path);
  out.write("RIFF", 4);
  put32(out, 4 + 8 + FMT_BYTES + 8 + data_bytes);
  out.write("WAVEfmt ", 8);
  put32(out, FMT_BYTES);
  put16(out, PCM);
  put16(out, CHANNELS);
  put32(out, RATE);
  put32(out, RATE * CHANNELS * BITS / 8);
  put16(out, CHANNELS * BITS / 8);
  put16(out, BITS);
  out.write("data", 4);
  put32(out, data_bytes);
  for (int16_t s : samples) put16(out, (uint16_t)s);
  if (!out) fail("cannot write " + path);
}

void run(const std::vector<std::string> &args, const std::string &what) {
  pid_t pid = fork();
  if (pid < 0) fail("cannot start " + args[0]);
  if (pid == 0) {
    // dat reports every step on standard output; only its complaints matter to a build.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(what + " failed");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 5) fail("usage: mksound SOUND_DIR WORK_DIR DAT_PROGRAM OUTPUT");
  const std::filesystem::path sound_dir = argv[1], work = argv[2];
  const std::string dat = argv[3], output = argv[4];
  std::filesystem::create_directories(work);
  install_allegro(SYSTEM_NONE, &errno, atexit);

  std::vector<std::string> files;
  std::vector<std::vector<int16_t>> made;
  for (const char *name : EVENT_NAMES) {
    made.push_back(render(read_desc(sound_dir / (std::string(name) + ".txt"))));
    files.push_back((work / (std::string(name) + ".wav")).string());
    write_wav(files.back(), made.back());
  }
  std::filesystem::remove(output);
  std::vector<std::string> args = {dat, "-a", "-n0", "-s1", "-t", "SAMP", output};
  args.insert(args.end(), files.begin(), files.end());
  run(args, "packing " + output);

  DATAFILE *d = load_sound_datafile(output.c_str());
  if (d == nullptr) fail(output + " does not read back as one sample per event");
  for (int i = 0; i < EVENT_COUNT; i++) {
    const SAMPLE *s = static_cast<const SAMPLE *>(d[i].dat);
    const uint16_t *got = static_cast<const uint16_t *>(s->data);
    if (s->len != made[i].size() || s->bits != 16 || s->freq != RATE) fail(files[i] + " was packed wrongly");
    // The library keeps 16-bit samples unsigned.
    for (size_t k = 0; k < made[i].size(); k++)
      if (got[k] != (uint16_t)(made[i][k] ^ 0x8000)) fail(files[i] + " was packed wrongly");
  }
  unload_datafile(d);
  return 0;
}
