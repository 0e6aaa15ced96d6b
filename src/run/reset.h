// Bringing the whole game back to its state at program start.
#pragma once

// Brings the play back to its state at program start, the rules' random numbers included: the level,
// the player, the hazards, the campaign and its progress, the pause. What the settings, the devices and the
// window set is kept, so that the game plays its next run from the start after one that failed.
void reset_play();
// reset_play, and every other global of the game back to its state at program start too: the keys and
// buttons, the pace, the drawing over the frame, the window's and the signals' marks. One process then
// plays several runs from program start.
void reset_run();
