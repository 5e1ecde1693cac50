/* What presenting the game's picture costs at the least on an X server: per
   frame every canvas pixel looked up in a palette that changed, the picture
   written scaled (nearest, from tables made once) into a shared-memory image
   and sent to the window once, the program waiting for the server to have
   taken it. tools/numbers runs it beside the game as a baseline.
   Says "first frame at N ns, renderer limit" on stderr after its first frame.
   usage: limit_window W H PW PH FULLSCREEN MICROS    a W x H window (0/1: asked
            to be fullscreen), the picture PW x PH in its middle, a frame
            every MICROS microseconds (0: none after the first)
          limit_window W H PW PH FULLSCREEN frames N  N frames at once; prints
            the process's processor time a frame in microseconds and ends */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

enum { kCanvasW = 640, kCanvasH = 480 };

static long long ns(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static uint8_t canvas[kCanvasW * kCanvasH];
static uint32_t lut[16];

static void frame(Display *d, Window w, GC gc, XImage *image, const int *column, const int *row, int x, int y,
                  int n) {
  /* A colour cycle: every entry changes every frame. */
  for (int i = 0; i < 16; ++i) {
    int v = (i * 16 + n) & 255;
    lut[i] = (uint32_t)v << 16 | (uint32_t)(255 - v) << 8 | (uint32_t)(v * 7 & 255);
  }
  int last = -1;
  for (int j = 0; j < image->height; ++j) {
    uint32_t *to = (uint32_t *)(image->data + (long)j * image->bytes_per_line);
    if (row[j] == last) {
      memcpy(to, (uint8_t *)to - image->bytes_per_line, (size_t)image->width * 4);
      continue;
    }
    last = row[j];
    const uint8_t *from = canvas + (long)last * kCanvasW;
    for (int i = 0; i < image->width; ++i) to[i] = lut[from[column[i]] & 15];
  }
  XShmPutImage(d, w, gc, image, 0, 0, x, y, (unsigned)image->width, (unsigned)image->height, False);
  XSync(d, False);
}

int main(int argc, char **argv) {
  if (argc < 7) return 2;
  int ww = atoi(argv[1]), wh = atoi(argv[2]), pw = atoi(argv[3]), ph = atoi(argv[4]), full = atoi(argv[5]);
  int frames = argc > 7 && strcmp(argv[6], "frames") == 0 ? atoi(argv[7]) : 0;
  long long period = frames ? 0 : atoll(argv[6]) * 1000;
  Display *d = XOpenDisplay(NULL);
  if (!d || !XShmQueryExtension(d)) return 1;
  int screen = DefaultScreen(d);
  Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, (unsigned)ww, (unsigned)wh, 0, 0,
                                 BlackPixel(d, screen));
  XStoreName(d, w, "Limit");
  if (full) {
    Atom state = XInternAtom(d, "_NET_WM_STATE", False), fs = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, (unsigned char *)&fs, 1);
  }
  XSelectInput(d, w, ExposureMask | StructureNotifyMask);
  XMapWindow(d, w);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == Expose) break;
  }
  XWindowAttributes attributes;
  XGetWindowAttributes(d, w, &attributes);
  XShmSegmentInfo shm;
  XImage *image = XShmCreateImage(d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen), ZPixmap, NULL, &shm,
                                  (unsigned)pw, (unsigned)ph);
  if (!image || image->bits_per_pixel != 32) return 1;
  shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)image->height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
  shm.readOnly = False;
  if (shm.shmid < 0 || image->data == (char *)-1 || !XShmAttach(d, &shm)) return 1;
  XSync(d, False);
  shmctl(shm.shmid, IPC_RMID, NULL); /* gone with the process */
  GC gc = XCreateGC(d, w, 0, NULL);
  int *column = malloc(sizeof(int) * (size_t)pw), *row = malloc(sizeof(int) * (size_t)ph);
  for (int i = 0; i < pw; ++i) column[i] = i * kCanvasW / pw;
  for (int j = 0; j < ph; ++j) row[j] = j * kCanvasH / ph;
  for (int y = 0; y < kCanvasH; ++y)
    for (int x = 0; x < kCanvasW; ++x) canvas[y * kCanvasW + x] = (uint8_t)((x / 40 + y / 30) & 15);
  int x = (attributes.width - pw) / 2, y = (attributes.height - ph) / 2;
  frame(d, w, gc, image, column, row, x, y, 0);
  fprintf(stderr, "first frame at %lld ns, renderer limit\n", ns(CLOCK_REALTIME));
  if (frames > 0) {
    long long start = ns(CLOCK_PROCESS_CPUTIME_ID);
    for (int n = 0; n < frames; ++n) frame(d, w, gc, image, column, row, x, y, n);
    printf("%.1f\n", (double)(ns(CLOCK_PROCESS_CPUTIME_ID) - start) / 1000.0 / frames);
    return 0;
  }
  long long next = ns(CLOCK_MONOTONIC) + period;
  for (int n = 1;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ConfigureNotify) { /* the window manager's size taken */
        x = (e.xconfigure.width - pw) / 2;
        y = (e.xconfigure.height - ph) / 2;
      }
    }
    int wait = -1;
    if (period > 0) {
      long long left = next - ns(CLOCK_MONOTONIC);
      wait = left > 0 ? (int)((left + 999999) / 1000000) : 0;
    }
    struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    if (poll(&fd, 1, wait) > 0) continue;
    if (period > 0 && ns(CLOCK_MONOTONIC) >= next) {
      frame(d, w, gc, image, column, row, x, y, n++);
      next += period;
    }
  }
}
