// Bringing the whole game back to its state at program start.
#pragma once

// Brings the play back to its state at program start, the rules' random numbers included: the level,
// the player, the hazards, the campaign and its progress, the pause. What the devices and the window set
// is kept, so that the game plays its next run from the start after one that failed.
void reset_play();
// reset_play, and every other global of the game back to its state at program start too: the pad's held
// buttons, the drawing over the frame, the window's and the signals' marks. One process then plays
// several runs from program start. The settings are no global: each run plays with the configuration it
// is handed.
void reset_run();
