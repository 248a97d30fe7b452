// Faults and places the test interface makes up for the profile files and
// the module path.  Test binaries are linked with --wrap for write, rename
// and readlink, so the platform's own calls come here first; nothing of
// this is in the program.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "pxtest_profile.h"

extern "C" {
ssize_t __real_write(int fd, const void* buf, size_t count);
int __real_rename(const char* from, const char* to);
ssize_t __real_readlink(const char* path, char* buf, size_t size);
}

namespace {
pxtest::ProfileFault nextFault = pxtest::ProfileFault::None;
int replaceCount = 0;
std::optional<std::string> modulePath;
}  // namespace

namespace pxtest {
void FailNextProfileReplace(ProfileFault where) { nextFault = where; }
int ProfileReplaceCount() { return replaceCount; }
void SetModulePath(const char* path) {
    if (path)
        modulePath = path;
    else
        modulePath.reset();
}
}  // namespace pxtest

extern "C" {

// A full disk.
ssize_t __wrap_write(int fd, const void* buf, size_t count) {
    if (nextFault == pxtest::ProfileFault::Write) {
        nextFault = pxtest::ProfileFault::None;
        errno = ENOSPC;
        return -1;
    }
    return __real_write(fd, buf, count);
}

// A directory that cannot be written; a replacement made counts.
int __wrap_rename(const char* from, const char* to) {
    if (nextFault == pxtest::ProfileFault::Rename) {
        nextFault = pxtest::ProfileFault::None;
        errno = EACCES;
        return -1;
    }
    int rc = __real_rename(from, to);
    if (rc == 0) replaceCount++;
    return rc;
}

ssize_t __wrap_readlink(const char* path, char* buf, size_t size) {
    if (!modulePath || std::strcmp(path, "/proc/self/exe") != 0) return __real_readlink(path, buf, size);
    size_t n = modulePath->size() < size ? modulePath->size() : size;
    std::memcpy(buf, modulePath->data(), n);
    return ssize_t(n);
}

}  // extern "C"
