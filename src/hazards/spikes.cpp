// The spikes: their slots, their placement at level start and their sinking and rising.
#include "hazards/hazards.h"
#include "world/world.h"

spike_rec spike[SPIKE_COUNT];
int16_t spike_toggle;

static constexpr int32_t EMPTY_SLOT = -1;
static constexpr int SPIKE_DIRS = 2;  // a placed spike starts rising or sinking

// The slot the next spike tile of this level start takes.
static int next_slot;

void empty_spikes() {
  for (spike_rec &s : spike) {
    s.x = EMPTY_SLOT;
    s.y = EMPTY_SLOT;
    s.height = EMPTY_SLOT;
  }
  next_slot = 0;
}

void place_spike(int col, int row) {
  // Mended (M5): spike tiles beyond the hundredth get no slot and draw nothing from the generator.
  if (next_slot >= SPIKE_COUNT) return;
  spike_rec &s = spike[next_slot++];
  s.x = col * TILE + SPIKE_INSET;
  s.y = row * TILE;
  // Two separate statements: the height takes the first draw, the direction the second.
  s.height = next_random() % SPIKE_LOW;
  s.dir = next_random() % SPIKE_DIRS;
}

void move_spikes() {
  spike_toggle = spike_toggle == 0 ? 1 : 0;
  if (spike_toggle == 0) return;
  for (spike_rec &s : spike) {
    if (s.height < 0) continue;
    if (s.height == 0) s.dir = SPIKE_SINKING;
    if (s.height == SPIKE_LOW) s.dir = SPIKE_RISING;
    if (s.dir == SPIKE_RISING) s.height--;
    if (s.dir == SPIKE_SINKING) s.height++;
  }
}
