// keyhop-icon DATAFILE SIZE OUT.png: the player's first walking frame, enlarged by a whole number and
// centred on a transparent SIZE x SIZE square, written as a PNG.
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "datafile/datafile.h"
#include "output.h"
#include "render/draw.h"
#include "write_png.h"

static constexpr int PALETTE_SIZE = 256;
static constexpr int EXIT_USAGE = 2;
static constexpr const char *TOOL = "keyhop-icon";
static constexpr const char *USAGE =
    "usage: keyhop-icon DATAFILE SIZE OUT.png\n"
    "  draws the desktop icon, SIZE x SIZE, from the player's picture in the datafile\n";

int main(int argc, char **argv) {
  int answered = answer_help_or_version(argc, argv, TOOL, USAGE);
  if (answered >= 0) return answered;
  if (argc != 4) {
    std::fputs(USAGE, stderr);
    return EXIT_USAGE;
  }
  int size = std::atoi(argv[2]);
  install_allegro(SYSTEM_NONE, &errno, atexit);
  if (size <= 0) {
    std::fprintf(stderr, "keyhop-icon: the size must be a whole number above 0\n");
    return EXIT_USAGE;
  }
  // Mended (M9): the palette's parts index a table of 64; the check keeps a datafile with larger ones out.
  const char *problem;
  DATAFILE *data = load_game_datafile(argv[1], &problem);
  if (data == nullptr) {
    std::fprintf(stderr, "keyhop-icon: %s\n", problem);
    return 1;
  }
  const RGB *palette = (const RGB *)data[OBJ_PALETTE].dat;
  // The same picture as the window's own icon.
  std::vector<uint8_t> pixels = icon_pixels(data, size);
  // The palette's 6-bit components, widened to 8 bits the way the library shows them.
  std::vector<rgb_colour> colours(PALETTE_SIZE);
  for (int i = 0; i < PALETTE_SIZE; i++)
    colours[i] = {(uint8_t)_rgb_scale_6[palette[i].r], (uint8_t)_rgb_scale_6[palette[i].g],
                  (uint8_t)_rgb_scale_6[palette[i].b]};
  // Colour 0 is the sprite's transparent colour.
  // Mended (M10): the datafile was left loaded at the end, which the sanitizer build's leak check stopped
  // the build for.
  unload_datafile(data);
  std::string problem_of_path = output_path_problem(argv[3]);
  if (!problem_of_path.empty() || !write_png(argv[3], size, size, pixels, colours, COL_BLACK)) {
    std::fprintf(stderr, "keyhop-icon: %s %s\n", argv[3],
                 problem_of_path.empty() ? "cannot be written" : problem_of_path.c_str());
    return 1;
  }
  return 0;
}
