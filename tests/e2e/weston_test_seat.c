/* A keyboard for a headless Weston, loaded with --modules. The headless backend has no input
 * devices at all, so it offers no wl_seat, and SDL's Wayland driver (2.26) crashes while it sets
 * up without one. This module adds a seat with a keyboard; keys written to the FIFO named by
 * WESTON_TEST_SEAT_KEYS reach the window that has the keyboard focus, one line per key event:
 * "<evdev key code> <1 pressed | 0 released>". */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <libweston/libweston.h>

/* Exported by libweston for its backends; their declarations live in a header it does not
 * install. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor,
                      const char *name);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);

struct test_seat {
  struct weston_seat seat;
  char pending[256];
  size_t length;
};

static void press_line(struct test_seat *test, const char *line) {
  unsigned key;
  int pressed;
  if (sscanf(line, "%u %d", &key, &pressed) != 2) return;
  struct timespec now;
  weston_compositor_get_time(&now);
  notify_key(&test->seat, &now, key,
             pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
             STATE_UPDATE_AUTOMATIC);
}

static int on_keys(int fd, uint32_t mask, void *data) {
  (void)mask;
  struct test_seat *test = data;
  for (;;) {
    const ssize_t got =
        read(fd, test->pending + test->length, sizeof test->pending - 1 - test->length);
    if (got <= 0) break;
    test->length += (size_t)got;
    test->pending[test->length] = '\0';
    char *end;
    while ((end = strchr(test->pending, '\n')) != NULL) {
      *end = '\0';
      press_line(test, test->pending);
      test->length -= (size_t)(end + 1 - test->pending);
      memmove(test->pending, end + 1, test->length + 1);
    }
    if (test->length == sizeof test->pending - 1) test->length = 0; /* no line that long */
  }
  return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]) {
  (void)argc;
  (void)argv;
  struct test_seat *test = calloc(1, sizeof *test);
  if (test == NULL) return -1;
  weston_seat_init(&test->seat, compositor, "default");
  if (weston_seat_init_keyboard(&test->seat, NULL) < 0) return -1;
  const char *keys = getenv("WESTON_TEST_SEAT_KEYS");
  if (keys == NULL) return 0;
  /* Opened for writing too, so that the FIFO never reads as ended between writers. */
  const int fd = open(keys, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    weston_log("test seat: cannot open %s: %s\n", keys, strerror(errno));
    return -1;
  }
  wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), fd, WL_EVENT_READABLE,
                       on_keys, test);
  return 0;
}
