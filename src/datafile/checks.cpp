// The check that a loaded datafile holds every object the game draws, with its kind and size.
#include <allegro.h>

#include <cstdio>

#include "datafile/datafile.h"

static constexpr int ANY_SIZE = 0;
static constexpr int PIXEL_BITS = 8;
static constexpr int PROBLEM_SIZE = 400;

struct object_size {
  int w, h;  // ANY_SIZE where the game draws the whole image, whatever its size
};

static object_size size_of(int index) {
  switch (index) {
    case OBJ_BULLET:
    case OBJ_PLAYER1:
    case OBJ_PLAYER2: return {ANY_SIZE, ANY_SIZE};
    case OBJ_SPIKE: return {SPIKE_IMAGE_W, SPIKE_IMAGE_H};
    case OBJ_AMMO_ICON: return {AMMO_ICON_PX, AMMO_ICON_PX};
    default: return {IMAGE_PX, IMAGE_PX};
  }
}

const char *datafile_problem(const DATAFILE *d, const char *name) {
  static char problem[PROBLEM_SIZE];
  if (d == nullptr) {
    std::snprintf(problem, sizeof(problem), "%s: no datafile", name);
    return problem;
  }
  int count = 0;
  while (count < OBJ_COUNT && d[count].type != DAT_END) count++;
  if (count < OBJ_COUNT) {
    std::snprintf(problem, sizeof(problem), "%s: %d objects, the game needs %d", name, count, OBJ_COUNT);
    return problem;
  }
  for (int i = 0; i < OBJ_COUNT; i++) {
    if (i == OBJ_UNUSED) continue;
    if (i == OBJ_PALETTE) {
      if (d[i].type != DAT_PALETTE || d[i].dat == nullptr) {
        std::snprintf(problem, sizeof(problem), "%s: object %d is not a palette", name, i);
        return problem;
      }
      continue;
    }
    BITMAP *b = d[i].type == DAT_BITMAP ? (BITMAP *)d[i].dat : nullptr;
    object_size want = size_of(i);
    bool kind_ok = b != nullptr && bitmap_color_depth(b) == PIXEL_BITS;
    bool size_ok = kind_ok && (want.w == ANY_SIZE || (b->w == want.w && b->h == want.h));
    if (!size_ok) {
      if (want.w == ANY_SIZE) {
        std::snprintf(problem, sizeof(problem), "%s: object %d is not an 8-bit bitmap", name, i);
      } else {
        std::snprintf(problem, sizeof(problem), "%s: object %d is not an 8-bit %d x %d bitmap", name, i,
                      want.w, want.h);
      }
      return problem;
    }
  }
  return "";
}
