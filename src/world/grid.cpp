// The grid, the frame's events and the name of the level to load.
#include "world/events.h"
#include "world/world.h"

int32_t map[MAP_CELLS];
int redraw_flag;
uint32_t frame_events;
char filename[FILENAME_SIZE];
