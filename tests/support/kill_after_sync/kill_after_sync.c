/* Preloaded into the program by the durability test: counts the calls that make writes durable
 * (fsync, fdatasync) and kills the process with SIGKILL right after the Nth one returns, N from
 * VOLLEY_KILL_AFTER_SYNC. With VOLLEY_SYNC_COUNT_FILE set, the count so far is written there
 * after each call, so a run without a kill tells how many there are. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static long synced;

static void Counted(void) {
    ++synced;
    const char* file = getenv("VOLLEY_SYNC_COUNT_FILE");
    if (file) {
        int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            char text[32];
            int n = snprintf(text, sizeof text, "%ld\n", synced);
            if (write(fd, text, (size_t)n) != n) {}
            close(fd);
        }
    }
    const char* after = getenv("VOLLEY_KILL_AFTER_SYNC");
    if (after && atol(after) == synced) kill(getpid(), SIGKILL);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    int rc = real(fd);
    Counted();
    return rc;
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    int rc = real(fd);
    Counted();
    return rc;
}
