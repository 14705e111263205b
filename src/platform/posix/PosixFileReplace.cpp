#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileReplace.h"

namespace torvik {

bool FileExists(const char* path) {
    struct stat info;
    if (stat(path, &info) == 0) return true;
    // Only a plain "not there" counts as missing, as on Windows.
    return errno != ENOENT && errno != ENOTDIR;
}

namespace {

// A target without any write permission stands for a read-only file: a rename
// would replace it here even so (and root may open anything), but the product's
// rule is that a read-only file is never replaced.
bool MayReplace(const char* to) {
    if (!FileExists(to)) return true;  // nothing there to protect
    struct stat info;
    if (stat(to, &info) != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    const int file = open(to, O_WRONLY);
    if (file < 0) return false;
    close(file);
    return true;
}

}  // namespace

bool ReplaceFileAtomically(const char* from, const char* to) {
    if (!MayReplace(to)) return false;
    if (std::rename(from, to) != 0) return false;
    // The rename itself lives in the folder: flush it too.
    const int folder = open(".", O_RDONLY);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

}  // namespace torvik
