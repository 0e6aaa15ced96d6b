// keyhop-level generate: a level from a seed, checked by the solver, written with its waypoints.
#pragma once

// Runs "keyhop-level generate [--difficulty easy|normal|hard] SEED OUT.maz" (argv[1] is "generate");
// returns the tool's exit status, or -1 when the arguments are no generate command.
int generate_command(int argc, char **argv);
