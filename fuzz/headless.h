// What both fuzz targets share: the library started without drivers, a datafile made in memory, and
// files written into a private scratch folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Starts the library headless once, points data at a datafile of the game's object sizes and gives
// buff, buff2 and screen memory bitmaps.
void start_headless();

// A private folder for this process, made on first use.
const std::string &scratch_dir();

// Writes bytes as a file; aborts when it cannot, so that a full disk never passes as a finding.
void write_bytes(const std::string &path, const uint8_t *bytes, size_t size);
