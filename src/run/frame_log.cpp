// Frame lengths and X requests written to a file for measuring the game's pace; nothing happens unless
// asked for.
#include "run/frame_log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/window.h"

static constexpr int FRAME_LOG_CAPACITY = 1 << 20;  // over three hours of frames

enum log_state { LOG_UNREAD, LOG_OFF, LOG_ON };
static log_state state = LOG_UNREAD;
static const char *log_path;
// Untouched pages of this array cost no memory when the log is off.
static int32_t frame_us[FRAME_LOG_CAPACITY];
static int32_t frame_requests[FRAME_LOG_CAPACITY];
static int frames;
static int64_t last_ns;
static long last_requests;

static void write_frame_log() {
  FILE *f = std::fopen(log_path, "w");
  if (f == nullptr) return;
  for (int i = 0; i < frames; i++) std::fprintf(f, "%d %d\n", frame_us[i], frame_requests[i]);
  std::fclose(f);
}

void frame_log_level_start(int64_t start_ns) {
  if (state == LOG_UNREAD) {
    log_path = std::getenv(FRAME_LOG_ENV);
    state = log_path != nullptr && log_path[0] != '\0' ? LOG_ON : LOG_OFF;
    if (state == LOG_ON) std::atexit(write_frame_log);
  }
  last_ns = start_ns;
  last_requests = x_requests_sent();
}

void frame_log_frame_end(int64_t end_ns) {
  if (state != LOG_ON) return;
  long requests = x_requests_sent();
  if (frames < FRAME_LOG_CAPACITY) {
    frame_us[frames] = (int32_t)((end_ns - last_ns) / NS_PER_US);
    frame_requests[frames++] = (int32_t)(requests - last_requests);
  }
  last_ns = end_ns;
  last_requests = requests;
}
