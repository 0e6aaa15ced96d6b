// Spike slots: emptying, placement with its random draws, and the sinking and rising cycle.
#include <vector>

#include "support.h"

namespace {

// Checks the spike slots by calling empty_spikes, place_spike and move_spikes on the global spike
// array. Placement draws from rand, so the expected values come from reseeding with 1 and drawing
// again, which works only while fresh_run leaves the generator at the start of that same sequence.
// Movement hangs on the shared spike_toggle, which lets every second call advance the heights, so
// the phase left by earlier calls matters.
class Spikes : public testing::Test {
 protected:
  void SetUp() override {
    fresh_run();
    empty_spikes();
  }
};

TEST_F(Spikes, EmptyingKeepsDirAndRestartsTheSlots) {
  place_spike(1, 1);
  place_spike(2, 2);
  // Placement gave these slots random dirs, so known values are written before emptying.
  spike[0].dir = 1;
  spike[1].dir = 0;
  spike[57].dir = 1;
  empty_spikes();
  for (int i = 0; i < SPIKE_COUNT; i++) {
    EXPECT_EQ(spike[i].x, -1);
    EXPECT_EQ(spike[i].y, -1);
    EXPECT_EQ(spike[i].height, -1);
  }
  EXPECT_EQ(spike[0].dir, 1);
  EXPECT_EQ(spike[1].dir, 0);
  EXPECT_EQ(spike[57].dir, 1);
  place_spike(9, 3);
  EXPECT_EQ(spike[0].x, 9 * 16 + 4);
  EXPECT_EQ(spike[1].height, -1);
}

TEST_F(Spikes, PlacementTakesSlotsInCallOrderWithTwoDrawsEach) {
  const int cells[][2] = {{3, 2}, {3, 50}, {4, 0}, {4, 7}, {99, 99}, {0, 0}};
  for (const auto &c : cells) place_spike(c[0], c[1]);
  seed_random(1);
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE(i);
    int r = next_random();
    int r2 = next_random();
    EXPECT_EQ(spike[i].x, cells[i][0] * 16 + 4);
    EXPECT_EQ(spike[i].y, cells[i][1] * 16);
    EXPECT_EQ(spike[i].height, r % 40);
    EXPECT_EQ(spike[i].dir, r2 % 2);
  }
  EXPECT_EQ(spike[6].height, -1);
}

TEST_F(Spikes, PlacementGoesOnWithTheGeneratorAcrossLevelStarts) {
  place_spike(5, 5);
  empty_spikes();
  place_spike(5, 5);
  seed_random(1);
  for (int skipped = 0; skipped < 2; skipped++) next_random();
  EXPECT_EQ(spike[0].height, next_random() % 40);
  EXPECT_EQ(spike[0].dir, next_random() % 2);
}

// Spike tiles beyond the hundredth get no slot and draw nothing from the generator (M5).
TEST_F(Spikes, TilesBeyondTheHundredthAreIgnored) {
  for (int i = 0; i < 130; i++) place_spike(i / MAP_H, i % MAP_H);
  for (int i = 0; i < SPIKE_COUNT; i++) {
    EXPECT_EQ(spike[i].x, (i / MAP_H) * 16 + 4);
    EXPECT_EQ(spike[i].y, (i % MAP_H) * 16);
  }
  // The ignored tiles take nothing from the generator.
  seed_random(1);
  for (int skipped = 0; skipped < 2 * SPIKE_COUNT; skipped++) next_random();
  int next = next_random();
  seed_random(1);
  empty_spikes();
  for (int i = 0; i < 130; i++) place_spike(1, 1);
  EXPECT_EQ(next_random(), next);
}

// Heights after each call that advances, starting from a fresh toggle.
std::vector<int32_t> advances(spike_rec start, int calls) {
  spike[0] = start;
  std::vector<int32_t> heights;
  for (int c = 0; c < calls; c++) {
    int32_t before = spike[0].height;
    move_spikes();
    // Calls in the idle phase of the toggle leave the height alone and add nothing to the list.
    if (spike[0].height != before) heights.push_back(spike[0].height);
  }
  return heights;
}

TEST_F(Spikes, OneCycleIsEightyAdvancesInOneHundredSixtyFrames) {
  std::vector<int32_t> cycle;
  for (int h = 1; h <= 40; h++) cycle.push_back(h);
  for (int h = 39; h >= 0; h--) cycle.push_back(h);
  EXPECT_EQ(advances(spike_rec{4, 0, 0, SPIKE_SINKING}, 160), cycle);
  // Back at 0, still rising until the next advance turns it.
  EXPECT_EQ(spike[0].dir, SPIKE_RISING);
  // 31 of the 80 heights can hurt.
  int harmful = 0;
  // Heights 1 to 15 on the way up and 15 down to 0 on the way back make 15 + 16 = 31.
  for (int32_t h : cycle) harmful += h <= 15;
  EXPECT_EQ(harmful, 31);
}

TEST_F(Spikes, TheEndsLastOneAdvance) {
  EXPECT_EQ(advances(spike_rec{4, 0, 0, SPIKE_RISING}, 3), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(spike[0].dir, SPIKE_SINKING);
  // The three calls above leave the toggle at 1. Without this reset the first of the five calls
  // would be idle and only 40 and 39 would be recorded.
  spike_toggle = 0;
  EXPECT_EQ(advances(spike_rec{4, 0, 39, SPIKE_SINKING}, 5), (std::vector<int32_t>{40, 39, 38}));
  EXPECT_EQ(spike[0].dir, SPIKE_RISING);
}

TEST_F(Spikes, ExactlyOneOfTwoCallsAdvances) {
  spike[0] = spike_rec{4, 0, 20, SPIKE_SINKING};
  spike[99] = spike_rec{4, 0, 30, SPIKE_RISING};
  for (int pair = 0; pair < 5; pair++) {
    SCOPED_TRACE(pair);
    // Start the pair on either phase of the toggle.
    if (pair == 2) move_spikes();
    int32_t first = spike[0].height, last = spike[99].height;
    move_spikes();
    move_spikes();
    EXPECT_EQ(spike[0].height, first + 1);
    EXPECT_EQ(spike[99].height, last - 1);
  }
}

TEST_F(Spikes, ToggleFlipsEveryCallAndAdvancesOnOddCalls) {
  spike[3] = spike_rec{4, 0, 10, SPIKE_SINKING};
  for (int call = 1; call <= 4; call++) {
    move_spikes();
    EXPECT_EQ(spike_toggle, call % 2);
    // Starting at 10, the four calls give 11, 11, 12, 12.
    EXPECT_EQ(spike[3].height, 10 + (call + 1) / 2);
  }
}

TEST_F(Spikes, EmptySlotsAreNotMoved) {
  for (int c = 0; c < 10; c++) move_spikes();
  for (const spike_rec &s : spike) EXPECT_EQ(s.height, -1);
}

}  // namespace
