// The sound datafile: the built one loads with a sample for every event; a broken one is never given to
// the library's loader, so the game stays silent instead of crashing.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "sound/sound.h"
#include "support.h"

namespace {

std::string built_sound_bytes() {
  std::ifstream in(game_dir() + "/" + SOUND_DATAFILE_NAME, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

bool loads(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  DATAFILE *d = load_sound_datafile(path.c_str());
  if (d == nullptr) return false;
  unload_datafile(d);
  return true;
}

void put_long(std::string &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = (char)(v >> (8 * (3 - i)));
}

TEST(SoundDatafile, TheBuiltOneHoldsASampleForEveryEvent) {
  DATAFILE *d = load_sound_datafile((game_dir() + "/" + SOUND_DATAFILE_NAME).c_str());
  ASSERT_NE(d, nullptr);
  int count = 0;
  for (; d[count].type != DAT_END; count++) {
    EXPECT_EQ(d[count].type, DAT_SAMPLE);
    const SAMPLE *s = static_cast<const SAMPLE *>(d[count].dat);
    EXPECT_EQ(s->freq, SOUND_RATE);
    // Short enough to leave the next frames their own sounds; the longest are the end screens'.
    EXPECT_GT(s->len, 0u);
    EXPECT_LE(s->len, (unsigned long)SOUND_RATE) << EVENT_NAMES[count];
  }
  EXPECT_EQ(count, EVENT_COUNT);
  unload_datafile(d);
}

// A sound datafile cut short or broken is not loaded, and the game is silent (M30).
TEST(SoundDatafile, ABrokenOneIsNotLoaded) {
  const std::string whole = built_sound_bytes();
  ASSERT_GT(whole.size(), 100u);
  const std::string path = temp_dir() + "/" + SOUND_DATAFILE_NAME;
  ASSERT_TRUE(loads(path, whole));
  // Cut short anywhere, in steps that land in every object's header, properties and samples.
  for (size_t keep = 0; keep < whole.size(); keep += keep < 200 ? 1 : 397)
    EXPECT_FALSE(loads(path, whole.substr(0, keep))) << "cut at " << keep;

  // The file is wrapped as a packfile: its datafile starts 4 bytes in, with its kind and count, then
  // the first object's name property and the first sample's chunk.
  const size_t datafile = 4, count_at = datafile + 4;
  std::string b = whole;
  put_long(b, count_at, EVENT_COUNT - 1);
  EXPECT_FALSE(loads(path, b)) << "a sample too few";
  b = whole;
  put_long(b, count_at, EVENT_COUNT + 1);
  EXPECT_FALSE(loads(path, b)) << "a sample too many";
  // The first object: property "prop" "NAME" size text, then "SAMP" size unpacked bits rate length.
  const size_t property_size_at = count_at + 4 + 8;
  uint32_t name_size = (uint8_t)whole[property_size_at + 3];
  const size_t sample_at = property_size_at + 4 + name_size;
  ASSERT_EQ(whole.substr(sample_at, 4), "SAMP");
  b = whole;
  put_long(b, property_size_at, 0x7fffffff);
  EXPECT_FALSE(loads(path, b)) << "a property larger than the file";
  b = whole;
  put_long(b, sample_at + 12 + 4, 0x40000000);
  EXPECT_FALSE(loads(path, b)) << "a sample longer than its chunk";
  b = whole;
  b[sample_at + 12 + 1] = 12;
  EXPECT_FALSE(loads(path, b)) << "12-bit samples";
  b = whole;
  std::memcpy(&b[sample_at], "BMP ", 4);
  EXPECT_FALSE(loads(path, b)) << "a picture among the sounds";
}

}  // namespace
