// The floor: the work a card of this machine cannot do without, as cheaply as plain C on
// Linux does it. It reads the release file three times, /proc/meminfo whole, /proc/cpuinfo
// up to its first model name and the art file, runs the card's five command lines one
// after another through sh -c with their output collected, and writes what it collected in
// one go. Whatever hostcard takes beyond this is its own overhead.
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

enum { chunk = 65536 };

struct buffer {
    char *data;
    size_t len, cap;
};

static void reserve(struct buffer *b, size_t more) {
    if (b->len + more <= b->cap) {
        return;
    }
    size_t cap = b->cap ? b->cap : chunk;
    while (cap < b->len + more) {
        cap *= 2;
    }
    char *data = realloc(b->data, cap);
    if (data == NULL) {
        abort();
    }
    b->data = data;
    b->cap = cap;
}

// Appends what `fd` holds up to its end, or only until `until` shows up in what it gave.
static void drain(int fd, struct buffer *b, const char *until) {
    const size_t start = b->len;
    for (;;) {
        reserve(b, chunk);
        const ssize_t n = read(fd, b->data + b->len, chunk);
        if (n <= 0) {
            return;
        }
        b->len += (size_t)n;
        if (until != NULL &&
            memmem(b->data + start, b->len - start, until, strlen(until)) != NULL) {
            return;
        }
    }
}

static void readFile(const char *path, struct buffer *b, const char *until) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            reserve(b, (size_t)st.st_size + chunk); // room for all of it at once
        }
        drain(fd, b, until);
        close(fd);
    }
}

// sh from the first absolute PATH directory that has it, into `sh`; false if none does.
static int findShell(char *sh, size_t size) {
    const char *path = getenv("PATH");
    while (path != NULL && *path != '\0') {
        const char *end = strchrnul(path, ':');
        if (*path == '/' && snprintf(sh, size, "%.*s/sh", (int)(end - path), path) < (int)size &&
            access(sh, X_OK) == 0) {
            return 1;
        }
        path = *end == ':' ? end + 1 : end;
    }
    return 0;
}

static void run(const char *command, struct buffer *b) {
    char sh[4096];
    if (!findShell(sh, sizeof sh)) {
        return;
    }
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char *argv[] = {"sh", "-c", (char *)command, NULL};
    pid_t pid;
    const int failed = posix_spawn(&pid, sh, &actions, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (!failed) {
        drain(out[0], b, NULL);
        waitpid(pid, NULL, 0);
    }
    close(out[0]);
}

struct family {
    const char *prefix, *packages, *art;
};

static const struct family families[] = {
    {"Arch", "pacman -Qq | wc -l", "ascii/arch.txt"},
    {"Debian", "dpkg -l | grep ^ii | wc -l", "ascii/debian.txt"},
    {"NixOS", "nix-env -qa --installed | wc -l", "ascii/nix.txt"},
};

// The machine's family, from the start of the first PRETTY_NAME value; NULL for none.
static const struct family *findFamily(const struct buffer *b) {
    const char *at = b->data ? memmem(b->data, b->len, "PRETTY_NAME=", 12) : NULL;
    if (at == NULL) {
        return NULL;
    }
    at += 12;
    while (at < b->data + b->len && *at == '"') {
        ++at;
    }
    const size_t left = (size_t)(b->data + b->len - at);
    for (size_t i = 0; i < sizeof families / sizeof families[0]; ++i) {
        const size_t n = strlen(families[i].prefix);
        if (left >= n && memcmp(at, families[i].prefix, n) == 0) {
            return &families[i];
        }
    }
    return NULL;
}

int main(void) {
    struct buffer b = {0};
    for (int i = 0; i < 3; ++i) {
        readFile("/etc/os-release", &b, "PRETTY_NAME");
    }
    const struct family *family = findFamily(&b);
    if (family != NULL) {
        run(family->packages, &b);
    }
    run("uname -r", &b);
    run("uname -n", &b);
    run("whoami", &b);
    readFile("/proc/meminfo", &b, NULL);
    readFile("/proc/cpuinfo", &b, "model name");
    run("lspci | grep -E 'VGA|3D'", &b);
    if (family != NULL) {
        readFile(family->art, &b, NULL);
    }
    for (size_t done = 0; done < b.len;) {
        const ssize_t n = write(1, b.data + done, b.len - done);
        if (n <= 0) {
            break;
        }
        done += (size_t)n;
    }
    free(b.data);
    return 0;
}
