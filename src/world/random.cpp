// keyhop's random numbers: one generator for the rules, the same sequence on every platform.
#include <array>

#include "world/world.h"

namespace {

// An additive feedback generator over 31 words with taps 31 and 3, seeded by a minimal-standard
// congruential sequence and run 310 steps before its first value: the sequence the GNU C library's rand
// gives, which keyhop's recordings, best times and shipped replays were made with.
constexpr int WORDS = 31;
constexpr int TAP = 3;
constexpr int WARM_UP = 10 * WORDS;

struct generator {
  std::array<uint32_t, WORDS> word{};
  int front = TAP;  // the word that takes the sum and gives the value
  int rear = 0;     // the word added to it

  constexpr int32_t next() {
    word[front] += word[rear];
    int32_t value = static_cast<int32_t>(word[front] >> 1);
    front = (front + 1) % WORDS;
    rear = (rear + 1) % WORDS;
    return value;
  }

  constexpr void seed(uint32_t s) {
    // A seed of 0 would leave every word 0 and the sequence stuck there: it counts as 1.
    if (s == 0) s = 1;
    word[0] = s;
    // The congruential step 16807 * w mod (2^31 - 1) by Schrage's way, kept in a signed 32-bit word as
    // the C library keeps it, so that seeds above 2^31 give its sequence too.
    int32_t w = static_cast<int32_t>(s);
    for (int i = 1; i < WORDS; i++) {
      int64_t hi = w / 127773, lo = w % 127773;
      w = static_cast<int32_t>(16807 * lo - 2836 * hi);
      if (w < 0) w += RANDOM_MAX;
      word[i] = static_cast<uint32_t>(w);
    }
    front = TAP;
    rear = 0;
    for (int i = 0; i < WARM_UP; i++) next();
  }
};

constexpr generator seeded(uint32_t s) {
  generator g;
  g.seed(s);
  return g;
}

// Before any seeding the generator runs as if seeded with 1, as the C library's does.
generator rules_random = seeded(1);

}  // namespace

void seed_random(uint32_t seed) { rules_random.seed(seed); }

int32_t next_random() { return rules_random.next(); }
