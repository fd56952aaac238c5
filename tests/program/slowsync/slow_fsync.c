/* An LD_PRELOAD shim for the kill tests: every fsync and fdatasync of the program waits
 * SLOW_FSYNC_MS milliseconds (default 40) before doing its work, as on a slow phone's flash,
 * so that a kill from outside lands inside the moments between two durable writes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

static void slow_down(void) {
    const char* text = getenv("SLOW_FSYNC_MS");
    const long ms = text ? strtol(text, NULL, 10) : 40;
    struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
    while (ms > 0 && nanosleep(&wait, &wait) != 0) {
    }
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    slow_down();
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    slow_down();
    return real(fd);
}
