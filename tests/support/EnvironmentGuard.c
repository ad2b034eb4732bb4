/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Preloaded into the program under test. A change to the environment while a second thread
 * runs can crash any thread that reads it (strerror and gettext do), so such a change stops the
 * program at once, with its name on stderr. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int threadCount(void)
{
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks) {
        return 1;
    }
    int count = 0;
    for (struct dirent *entry = readdir(tasks); entry; entry = readdir(tasks)) {
        count += entry->d_name[0] != '.';
    }
    closedir(tasks);
    return count;
}

static void refuseWithThreads(const char *call, const char *name)
{
    const int threads = threadCount();
    if (threads > 1) {
        fprintf(stderr, "environment changed while %d threads run: %s(%s)\n", threads, call, name);
        abort();
    }
}

int setenv(const char *name, const char *value, int overwrite)
{
    refuseWithThreads("setenv", name);
    int (*next)(const char *, const char *, int);
    *(void **)&next = dlsym(RTLD_NEXT, "setenv"); /* POSIX's way to a function from dlsym */
    return next(name, value, overwrite);
}

int unsetenv(const char *name)
{
    refuseWithThreads("unsetenv", name);
    int (*next)(const char *);
    *(void **)&next = dlsym(RTLD_NEXT, "unsetenv");
    return next(name);
}

int putenv(char *assignment)
{
    refuseWithThreads("putenv", assignment);
    int (*next)(char *);
    *(void **)&next = dlsym(RTLD_NEXT, "putenv");
    return next(assignment);
}
