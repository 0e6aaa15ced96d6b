// Starting a level: the world reads the level file, then the player and the hazards take their places.
#pragma once

// What starting a level came to.
enum level_status { LEVEL_READY, LEVEL_END_MARKER, LEVEL_MISSING };

// Level start without leaving the program: empties the spike slots, loads the file named by filename
// from the first of its places (level_places) that reads, places the player and the spikes and resets the
// per-level state.
level_status start_level();
