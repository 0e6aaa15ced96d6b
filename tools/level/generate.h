// keyhop-level generate: a level from a seed, won by the solver before it is kept, with its run and
// waypoints.
#pragma once

// Runs "keyhop-level generate [--difficulty easy|normal|hard] SEED OUT.maz" (argv[1] is "generate");
// returns the tool's exit status, or -1 when the arguments are no generate command.
int generate_command(int argc, char **argv);
