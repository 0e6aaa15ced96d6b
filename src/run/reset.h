// Bringing the whole game back to its state at program start.
#pragma once

// Brings every global of the game back to its state at program start, rand included, so that one
// process can play several runs from the start.
void reset_run();
