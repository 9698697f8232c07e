// SPDX-License-Identifier: GPL-3.0-or-later
/* Preloaded into the program by script/startup-time: notes the moment its first window is
 * mapped and the moment its first frame is handed to the X connection (CLOCK_MONOTONIC,
 * nanoseconds, into the file named by TAVRIK_TIMING_FILE), then ends the program. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
/* The few xcb types the two calls need, as xcb/xcb.h and xcb/shm.h declare them, so no
 * development package is needed to build this. */
typedef struct xcb_connection_t xcb_connection_t;
typedef struct {
    unsigned int sequence;
} xcb_void_cookie_t;
typedef uint32_t xcb_window_t;
typedef uint32_t xcb_drawable_t;
typedef uint32_t xcb_gcontext_t;
typedef uint32_t xcb_shm_seg_t;

static long long mappedAt = -1;

/* The platform plugin loads libxcb privately, so RTLD_NEXT does not see it: ask the library. */
static void* realFunction(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        handle = dlopen(library, RTLD_NOW);
    void* f = handle ? dlsym(handle, name) : NULL;
    if (!f) {
        fprintf(stderr, "first_frame: no %s in %s\n", name, library);
        _exit(3);
    }
    return f;
}

static long long now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void finish(long long drawnAt) {
    const char* path = getenv("TAVRIK_TIMING_FILE");
    if (path) {
        char line[64];
        const int n = snprintf(line, sizeof line, "%lld %lld\n", mappedAt, drawnAt);
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            if (write(fd, line, (size_t)n) != n) {
                /* the timing is lost; the run still ends */
            }
            close(fd);
        }
    }
    _exit(0);
}

xcb_void_cookie_t xcb_map_window(xcb_connection_t* c, xcb_window_t window) {
    static xcb_void_cookie_t (*real)(xcb_connection_t*, xcb_window_t);
    if (!real)
        real = (xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t))realFunction(
            "libxcb.so.1", "xcb_map_window");
    if (mappedAt < 0)
        mappedAt = now();
    return real(c, window);
}

typedef xcb_void_cookie_t (*ShmPut)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, uint16_t,
                                    uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, int16_t,
                                    int16_t, uint8_t, uint8_t, uint8_t, xcb_shm_seg_t, uint32_t);

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t d, xcb_gcontext_t g,
                                    uint16_t tw, uint16_t th, uint16_t sx, uint16_t sy, uint16_t sw,
                                    uint16_t sh, int16_t dx, int16_t dy, uint8_t depth,
                                    uint8_t format, uint8_t send, xcb_shm_seg_t seg,
                                    uint32_t offset) {
    static ShmPut real;
    if (!real)
        real = (ShmPut)realFunction("libxcb-shm.so.0", "xcb_shm_put_image");
    xcb_void_cookie_t cookie =
        real(c, d, g, tw, th, sx, sy, sw, sh, dx, dy, depth, format, send, seg, offset);
    if (mappedAt >= 0)
        finish(now());
    return cookie;
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, uint8_t format, xcb_drawable_t d,
                                xcb_gcontext_t g, uint16_t w, uint16_t h, int16_t x, int16_t y,
                                uint8_t pad, uint8_t depth, uint32_t length, const uint8_t* data) {
    static xcb_void_cookie_t (*real)(xcb_connection_t*, uint8_t, xcb_drawable_t, xcb_gcontext_t,
                                     uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t,
                                     uint32_t, const uint8_t*);
    if (!real)
        real = realFunction("libxcb.so.1", "xcb_put_image");
    xcb_void_cookie_t cookie = real(c, format, d, g, w, h, x, y, pad, depth, length, data);
    if (mappedAt >= 0)
        finish(now());
    return cookie;
}
