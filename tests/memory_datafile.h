// A small datafile made in memory, for the tests and the fuzz targets: no file and no art needed.
#pragma once

#include <allegro.h>

// Object i is a bitmap of the game's size for that index, filled with colour 100 + i except for a border
// of colour 0 one pixel wide (so that masked and opaque drawing differ) and a mark of colour 99 in its
// top-left pixel (so that mirroring shows). Object 11 is a palette. It stays alive for the whole program.
DATAFILE *test_data();
