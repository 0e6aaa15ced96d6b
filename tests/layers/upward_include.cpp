// A file of the world's layer that reaches up into the player's header. Built with the world layer's
// include roots it must not build; with the player layer's it builds, so the refusal is the layers'.
#include "player/player.h"
#include "world/world.h"

int upward_include_probe() { return PLAYER_W + MAP_W; }
