// Frame lengths written to a file for measuring the game's pace.
#pragma once

#include <cstdint>

// With KEYHOP_FRAME_LOG naming a file, the length of every frame in microseconds and the X requests the
// game sent in it, one frame a line, go into that file when the program ends. The variable is read at the
// first level start; without it both calls return at once.
constexpr const char *FRAME_LOG_ENV = "KEYHOP_FRAME_LOG";
// A level's frames are counted from start_ns, so the time on an end screen is never taken for a frame.
void frame_log_level_start(int64_t start_ns);
// A frame's wait ended at end_ns: that frame's length is the time since the last call.
void frame_log_frame_end(int64_t end_ns);
