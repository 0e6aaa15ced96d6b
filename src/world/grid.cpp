// The grid and the name of the level to load.
#include "world/world.h"

int32_t map[MAP_CELLS];
int redraw_flag;
char filename[FILENAME_SIZE];
