// The rules' random numbers: the GNU C library's rand sequence, here and on every other platform.
#include <cstdint>
#include <cstdlib>

#include "support.h"

namespace {

// The sequence starts as the C library's does for seed 1 (and for 0, which counts as 1), on every
// platform the suite is built for; and a level start draws from the sequence of a fresh run.
TEST(Random, FirstValuesOfSeedOneOnEveryPlatform) {
  const int32_t first[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793,
                           424238335,  719885386, 1649760492, 596516649,  1189641421};
  for (uint32_t seed : {1u, 0u}) {
    SCOPED_TRACE(seed);
    seed_random(seed);
    for (int32_t expected : first) EXPECT_EQ(next_random(), expected);
  }
  fresh_run();
  for (int32_t expected : first) EXPECT_EQ(next_random(), expected);
}

#ifdef __GLIBC__
// Here the C library itself is at hand: the first million values of the default sequence, and the
// first of other seeds, the large ones that the seeding keeps in a signed word included.
TEST(Random, TheCLibrarysSequence) {
  std::srand(1);
  seed_random(1);
  int differ = 0;
  for (int i = 0; i < 1000000; i++) differ += next_random() != std::rand();
  EXPECT_EQ(differ, 0);
  for (uint32_t seed : {2u, 7u, 12345u, 2147483647u, 2147483648u, 4294967295u}) {
    SCOPED_TRACE(seed);
    std::srand(seed);
    seed_random(seed);
    differ = 0;
    for (int i = 0; i < 10000; i++) differ += next_random() != std::rand();
    EXPECT_EQ(differ, 0);
  }
  static_assert(RANDOM_MAX == RAND_MAX);
}
#endif

}  // namespace
