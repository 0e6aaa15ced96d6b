// The display: the one way a picture reaches the screen. Everything that changes what the window shows
// goes through show_frame and the platform behind it, which sends only the rows that changed since the
// last picture it sent.
#pragma once

// Puts the finished frame in buff on the screen through the platform: the rows that changed, coloured once
// at 320 x 200 into the screen's pixel format, then enlarged by the picture's scale.
void show_frame();
// For the tools and the fuzz targets, which play without a window: the frame, the tile layer and a
// memory bitmap standing for the screen.
void open_memory_screen();
// The frame and the tile layer, made where they are not there yet.
void make_frame_bitmaps();
