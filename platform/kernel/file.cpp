// Opening the files the program reads and writes.  What was opened is
// looked at, not the name first, so a pipe or a device put in a file's place
// at any moment can neither hold the program nor be read without end.
#include "file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include "win16.h"

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

// The file a symbolic link at `path` leads to, read from the very link
// whose owner was checked; false (errno set) when the link is not the
// user's own.  A link that has meanwhile become something else gives
// `path` back, to be opened again.
bool NextHop(std::string& path) {
    int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (ok && S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        ssize_t n = -1;
        if (st.st_uid != geteuid())
            errno = EACCES;
        else
            n = readlinkat(fd, "", target, sizeof target);
        ok = n > 0 && static_cast<size_t>(n) < sizeof target;
        if (n == static_cast<ssize_t>(sizeof target)) errno = ENAMETOOLONG;
        if (ok) {
            std::string next(target, static_cast<size_t>(n));
            size_t slash = path.rfind('/');
            // A relative target is taken from the link's own directory.
            if (next[0] != '/' && slash != std::string::npos) next.insert(0, path, 0, slash + 1);
            path = std::move(next);
        }
    }
    int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

}  // namespace

namespace px {

int OpenRegular(const char* path, int flags) {
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    const bool empty = (flags & O_TRUNC) != 0;
    const int how = (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (writing ? O_NOFOLLOW : 0);
    std::string current = path;
    for (int hops = 0;; ++hops) {
        int fd = open(current.c_str(), how, 0666);
        if (fd < 0) {
            // For a write, a link is followed one step at a time, by hand.
            if (!writing || errno != ELOOP) return -1;
            if (hops == kMaxLinks) return -1;
            if (!NextHop(current)) return -1;
            continue;
        }
        struct stat st {};
        int error = 0;
        if (fstat(fd, &st) != 0)
            error = errno;
        else if (!S_ISREG(st.st_mode))
            error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        else if (empty && ftruncate(fd, 0) != 0)
            error = errno;
        if (error == 0) return fd;
        close(fd);
        errno = error;
        return -1;
    }
}

std::optional<std::string> ReadAll(int fd, off_t max) {
    std::string bytes;
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        bytes.append(chunk, static_cast<size_t>(n));
        if (bytes.size() > static_cast<size_t>(max)) return std::nullopt;
    }
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace px

FILE* OpenRegularFile(LPCSTR lpszPath, LPCSTR lpszMode) {
    if (lpszPath == nullptr || lpszMode == nullptr) return nullptr;
    int flags;
    if (lpszMode[0] == 'r')
        flags = O_RDONLY;
    else if (lpszMode[0] == 'w')
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    else
        return nullptr;
    int fd = px::OpenRegular(lpszPath, flags);
    if (fd < 0) return nullptr;
    FILE* fp = fdopen(fd, lpszMode);
    if (fp == nullptr) close(fd);
    return fp;
}
