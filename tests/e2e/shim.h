// Shared by the shims: finding the definition a shim stands in front of, and taking the
// shim out of LD_PRELOAD.
#pragma once

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

// Finds the next definition of `name`, the one the shim stands in front of, into the
// function pointer at `fn`; 0 with ENOSYS where there is none. Copied, since ISO C has no
// cast from an object pointer to a function pointer.
static int findNext(const char *name, void *fn, size_t size) {
    void *found = dlsym(RTLD_NEXT, name);
    if (found == NULL) {
        errno = ENOSYS;
        return 0;
    }
    memcpy(fn, &found, size);
    return 1;
}

// An object of the shim's own, by whose address dladdr finds the shim's path.
static const char unpreloadMark = 0;

// Takes the calling shim out of LD_PRELOAD, a list as the loader reads it (entries parted
// by blanks or colons), leaving every other entry, the user's own among them, in their
// order, so that the programs the card runs load what they would have without it.
static void unpreload(void) {
    Dl_info self;
    const char *list = getenv("LD_PRELOAD");
    if (list == NULL || dladdr(&unpreloadMark, &self) == 0 || self.dli_fname == NULL) {
        return;
    }
    char kept[4096];
    size_t used = 0;
    const size_t selfLen = strlen(self.dli_fname);
    for (const char *p = list; *p != '\0';) {
        const size_t len = strcspn(p, " :");
        const int isSelf = len == selfLen && strncmp(p, self.dli_fname, len) == 0;
        if (len > 0 && !isSelf) {
            if (used + len + 2 > sizeof kept) {
                return; // too long to rebuild: left as it is
            }
            if (used > 0) {
                kept[used++] = ' ';
            }
            memcpy(kept + used, p, len);
            used += len;
        }
        p += len;
        p += *p != '\0';
    }
    kept[used] = '\0';
    if (used == 0) {
        unsetenv("LD_PRELOAD");
    } else {
        setenv("LD_PRELOAD", kept, 1);
    }
}
