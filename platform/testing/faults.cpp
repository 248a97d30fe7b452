// Faults and places the test interface makes up for the profile files and
// the module path, and the tests' clock.  Test binaries are linked with
// --wrap for write, fsync, ftruncate, fallocate, rename, readlink and time,
// so the program's and the platform's own calls come here first; nothing of
// this is in the program.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "pxtest_clock.h"
#include "pxtest_profile.h"

extern "C" {
ssize_t __real_write(int fd, const void* buf, size_t count);
int __real_rename(const char* from, const char* to);
ssize_t __real_readlink(const char* path, char* buf, size_t size);
int __real_fsync(int fd);
int __real_ftruncate(int fd, off_t length);
int __real_fallocate(int fd, int mode, off_t offset, off_t len);
time_t __real_time(time_t* t);
}

namespace {
pxtest::ProfileFault nextFault = pxtest::ProfileFault::None;
int replaceCount = 0;
int killCountdown = 0;  // calls left before the kill; 0: none

// A kill at the chosen call, as a power cut or `kill -9` would stop the save.
void MaybeKill() {
    if (killCountdown > 0 && --killCountdown == 0) raise(SIGKILL);
}
std::optional<std::string> modulePath;
std::optional<time_t> today;  // the day a test set, else the real clock
}  // namespace

namespace pxtest {
void FailNextProfileReplace(ProfileFault where) { nextFault = where; }
int ProfileReplaceCount() { return replaceCount; }
void KillBeforeFileCall(int n) { killCountdown = n; }
void SetModulePath(const char* path) {
    if (path)
        modulePath = path;
    else
        modulePath.reset();
}

void SetToday(int year, int month, int day) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    today = mktime(&t);
}
void UseRealClock() { today.reset(); }
time_t Now() { return today ? *today : __real_time(nullptr); }
}  // namespace pxtest

extern "C" {

// A full disk.
ssize_t __wrap_write(int fd, const void* buf, size_t count) {
    MaybeKill();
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

int __wrap_fsync(int fd) {
    MaybeKill();
    return __real_fsync(fd);
}

int __wrap_ftruncate(int fd, off_t length) {
    MaybeKill();
    return __real_ftruncate(fd, length);
}

int __wrap_fallocate(int fd, int mode, off_t offset, off_t len) {
    MaybeKill();
    return __real_fallocate(fd, mode, offset, len);
}

ssize_t __wrap_readlink(const char* path, char* buf, size_t size) {
    if (!modulePath || std::strcmp(path, "/proc/self/exe") != 0) return __real_readlink(path, buf, size);
    size_t n = modulePath->size() < size ? modulePath->size() : size;
    std::memcpy(buf, modulePath->data(), n);
    return ssize_t(n);
}

time_t __wrap_time(time_t* t) {
    time_t now = pxtest::Now();
    if (t != nullptr) *t = now;
    return now;
}

}  // extern "C"
