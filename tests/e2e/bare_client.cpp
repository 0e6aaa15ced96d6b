// What the X server costs for a scrolling frame's picture alone: a window of the game's size that gets
// picture rows top .. bottom, enlarged, in one shared-memory request a frame at the game's pace, with no
// game behind them. The measuring script sets its figures beside the game's.
#include <allegro.h>
// After the library's header, as in the game.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datafile/datafile.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/draw.h"
#include "run/frame_wait.h"

static int usage(const char *name) {
  std::fprintf(stderr, "usage: %s WINDOW_W WINDOW_H PICTURE_X PICTURE_Y SCALE TOP BOTTOM FRAMES\n", name);
  return 2;
}

int main(int argc, char **argv) {
  if (argc != 9) return usage(argv[0]);
  int window_w = std::atoi(argv[1]), window_h = std::atoi(argv[2]);
  int picture_x = std::atoi(argv[3]), picture_y = std::atoi(argv[4]), scale = std::atoi(argv[5]);
  int top = std::atoi(argv[6]), bottom = std::atoi(argv[7]), frames = std::atoi(argv[8]);
  if (scale < 1 || scale > SCALE_MAX || top < 0 || bottom < top || bottom >= SCREEN_H_PX || frames < 1 ||
      picture_x < 0 || picture_y < 0 || picture_x + SCREEN_W_PX * scale > window_w ||
      picture_y + SCREEN_H_PX * scale > window_h)
    return usage(argv[0]);
  Display *d = XOpenDisplay(nullptr);
  if (d == nullptr || !XShmQueryExtension(d)) {
    std::fprintf(stderr, "no display with shared-memory images\n");
    return 1;
  }
  int s = DefaultScreen(d);
  Window window = XCreateSimpleWindow(d, RootWindow(d, s), 0, 0, window_w, window_h, 0, 0, 0);
  XMapWindow(d, window);
  GC gc = XCreateGC(d, window, 0, nullptr);
  int w = SCREEN_W_PX * scale, h = SCREEN_H_PX * scale;
  XShmSegmentInfo shm = {};
  XImage *image = XShmCreateImage(d, DefaultVisual(d, s), DefaultDepth(d, s), ZPixmap, nullptr, &shm, w, h);
  if (image == nullptr || image->bits_per_pixel != 32) {
    std::fprintf(stderr, "no 32-bit image of the window's format\n");
    return 1;
  }
  shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * h, IPC_CREAT | 0600);
  shm.shmaddr = image->data = shm.shmid < 0 ? (char *)-1 : (char *)shmat(shm.shmid, nullptr, 0);
  if (shm.shmaddr == (char *)-1 || !XShmAttach(d, &shm)) {
    std::fprintf(stderr, "no shared memory for the image\n");
    return 1;
  }
  XSync(d, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  // Each frame every pixel of the band differs from the frame before, as the floor's do while it scrolls.
  int64_t last_end = monotonic_ns();
  for (int f = 0; f < frames; f++) {
    for (int y = top * scale; y < (bottom + 1) * scale; y++) {
      auto *line = (uint32_t *)(image->data + (size_t)y * image->bytes_per_line);
      for (int x = 0; x < w; x++) line[x] = (uint32_t)((x / scale + f) % 16) * 0x101010u;
    }
    XShmPutImage(d, window, gc, image, 0, top * scale, picture_x, picture_y + top * scale, w,
                 (bottom - top + 1) * scale, False);
    XFlush(d);
    wait_frame_end(last_end, SPEED_FULL);
  }
  XSync(d, False);
  XShmDetach(d, &shm);
  shmdt(shm.shmaddr);
  image->data = nullptr;
  XDestroyImage(image);
  XCloseDisplay(d);
  return 0;
}
