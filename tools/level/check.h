// keyhop-level check: whether a level can be won, by the solver with no waypoints, its winning run and
// par written beside it.
#pragma once

// Runs "keyhop-level check [--nodes N] LEVEL.maz" (argv[1] is "check"); returns the tool's exit
// status, or -1 when the arguments are no check command.
int check_command(int argc, char **argv);
