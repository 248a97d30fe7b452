// The private profile functions over px::ini::File.
//
// Writes go to a cache of one file and reach the disk when the program asks
// for a flush (all of section, key and value NULL), before another file is
// touched, and at process exit.  The disk copy is replaced whole: the new text
// goes to a temporary file beside it, is synced, and is renamed over the old
// one, so a settings file is never seen half-written.  Where no temporary
// file can be made (a directory the user may not write) the file itself is
// rewritten.  A file that cannot be written keeps its old contents and the
// program is not told, as on Windows.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "file.h"
#include "inifile.h"
#include "profilepath.h"
#include "win16.h"

namespace {

// Larger files are left alone rather than read into memory.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

// Writes `bytes` at `at`; false on any error or a short write.
bool WriteAt(int fd, off_t at, std::string_view bytes) {
    if (lseek(fd, at, SEEK_SET) != at) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// nullopt: the file exists but cannot be read as a settings file (a
// directory, a pipe, unreadable, too big).  A missing file reads as empty.
std::optional<px::ini::File> Load(const std::string& path) {
    int fd = px::OpenRegular(path.c_str(), O_RDONLY);
    if (fd < 0) return errno == ENOENT ? std::optional<px::ini::File>(px::ini::File{}) : std::nullopt;
    struct stat st {};
    std::optional<px::ini::File> result;
    if (fstat(fd, &st) == 0 && st.st_size <= kMaxFileBytes) {
        if (auto bytes = px::ReadAll(fd, kMaxFileBytes)) result.emplace(std::move(*bytes));
    }
    close(fd);
    return result;
}

// Temporary files are named after the file they stand in for, with the
// process and a serial number: ".NAME.<pid>-<n>.tmp", the name short enough
// for any file name limit.
std::string TempPrefix(const std::string& base) {
    std::string prefix = ".";
    prefix.append(base, 0, 100).append(".");  // append: GCC 12 warns wrongly about operator+ here
    return prefix;
}

// A save cut short (the process killed before its rename) leaves its
// temporary file behind.  Those of processes that no longer run go now.
void RemoveLeftovers(const std::string& dir, const std::string& base) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    const std::string prefix = TempPrefix(base);
    while (dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        if (name.size() <= prefix.size() + 4 || name.substr(0, prefix.size()) != prefix ||
            name.substr(name.size() - 4) != ".tmp")
            continue;
        std::string_view tag = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        size_t dash = tag.find('-');
        if (dash == 0 || dash == tag.npos || dash > 9 || dash + 1 == tag.size() ||
            tag.find_first_not_of("0123456789", 0) != dash || tag.find_first_not_of("0123456789", dash + 1) != tag.npos)
            continue;
        pid_t pid = static_cast<pid_t>(std::stol(std::string(tag.substr(0, dash))));
        if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}

// Writes `bytes` over the file itself, for a file that cannot be replaced.
// Whenever the program stops, the file reads as the old text or the new one,
// each perhaps followed by blanks, which a reader skips:
//   1. a longer text first gets its room as blanks after the old one, so a
//      full disk stops there and the old text is kept;
//   2. the new text, padded with blanks to that length, goes over the old
//      one: only the bytes that differ, in one write;
//   3. once that is on disk, the file is cut to the new length.
// Only a write cut short in the middle (one of more than a page) can mix.
bool RewriteInPlace(const std::string& target, const std::string& bytes) {
    int fd = px::OpenRegular(target.c_str(), O_RDWR);
    if (fd < 0) return false;
    std::optional<std::string> old = px::ReadAll(fd, kMaxFileBytes);
    if (!old) {
        close(fd);
        return false;
    }
    const size_t oldSize = old->size();
    if (bytes.size() > oldSize) {
        // fallocate takes the room where the file system can; where it
        // cannot (ext2), writing the blanks does.
        bool room = true;
        if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0)
            room = errno != ENOSPC && errno != EDQUOT;
        room = room && WriteAt(fd, static_cast<off_t>(oldSize), std::string(bytes.size() - oldSize, ' ')) &&
               fsync(fd) == 0;
        if (!room) {
            // The old text, as it was.
            if (ftruncate(fd, static_cast<off_t>(oldSize)) == 0) fsync(fd);
            close(fd);
            return false;
        }
        old->resize(bytes.size(), ' ');
    }
    std::string padded = bytes;
    padded.resize(old->size(), ' ');
    size_t first = 0, last = padded.size();
    while (first < last && padded[first] == (*old)[first]) ++first;
    while (last > first && padded[last - 1] == (*old)[last - 1]) --last;
    bool ok = (first == last ||
               WriteAt(fd, static_cast<off_t>(first), std::string_view(padded).substr(first, last - first))) &&
              fsync(fd) == 0;
    if (!ok) {
        // A disk that refused even that (space for a copy on write): the
        // old bytes go back if they can.
        WriteAt(fd, static_cast<off_t>(first), std::string_view(*old).substr(first, last - first));
        if (ftruncate(fd, static_cast<off_t>(oldSize)) == 0) fsync(fd);
    }
    ok = ok && (bytes.size() == old->size() ||
                (ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0));
    ok = close(fd) == 0 && ok;
    return ok;
}

// Puts `bytes` in place of the file at `path`: in one step through a
// temporary file beside it, or, where none can be made or it could not keep
// the file's owner, by rewriting the file itself.  A file the user may not
// write (its mode, its owner, a read-only file behind a link) is neither.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
    if (path.empty()) return false;
    // A settings file reached through a symbolic link is replaced where it lives.
    std::string target = path;
    struct stat st {};
    bool exists = stat(path.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) return false;
        // No write bit is a read-only file, for root too, as Windows keeps
        // its read-only attribute for everyone.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
        if (char* real = realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    if (!exists) px::MakeProfileDirectories(path);
    size_t slash = target.rfind('/');
    std::string dir = px::DirectoryOf(target);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    RemoveLeftovers(dir, base);

    static unsigned serial = 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "/" + TempPrefix(base) + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".tmp";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return exists && RewriteInPlace(target, bytes);
    if (exists) {
        // The new file keeps the old one's owner and permissions; another
        // user's file (which the user may write) is rewritten instead.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            close(fd);
            unlink(temp.c_str());
            return RewriteInPlace(target, bytes);
        }
        fchmod(fd, st.st_mode & 07777);
    }
    bool ok = WriteAt(fd, 0, bytes) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // The rename itself is made durable with the directory.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

// The one cached file and whether it holds changes not yet on disk.
struct Cache {
    std::string path;
    px::ini::File file;
    bool dirty = false;
};

bool Flush(Cache& cache) {
    if (!cache.dirty) return true;
    cache.dirty = false;  // a failed replacement loses the changes, silently
    return ReplaceFile(cache.path, cache.file.Bytes());
}

void FlushAtExit();

Cache& TheCache() {
    static Cache cache;
    static bool hooked = false;
    if (!hooked) {
        // Registered after the cache exists, so it runs while the cache is alive.
        hooked = true;
        std::atexit(FlushAtExit);
    }
    return cache;
}

void FlushAtExit() { Flush(TheCache()); }

// What a read sees: the cached changes of this file, or the file on disk.
// Reading another file first writes out the cached one.
px::ini::File ReadView(const std::string& path) {
    Cache& cache = TheCache();
    if (cache.dirty && cache.path == path) return cache.file;
    Flush(cache);
    return Load(path).value_or(px::ini::File{});
}

// Copies `text` (up to an embedded NUL) cut to nSize - 1 bytes, NUL-terminated.
INT CopyOut(std::string_view text, LPSTR out, INT nSize) {
    text = text.substr(0, text.find('\0'));
    size_t n = std::min(text.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<INT>(n);
}

// Names one after another, each NUL-terminated, with one more NUL at the end.
// Names that do not fit are cut; the result then fills nSize - 2 bytes.
template <typename Names>
INT CopyList(const Names& names, LPSTR out, INT nSize) {
    size_t size = static_cast<size_t>(nSize);
    size_t pos = 0;
    out[0] = '\0';
    if (size < 2) return 0;
    for (std::string_view name : names) {
        name = name.substr(0, name.find('\0'));
        if (name.empty()) continue;
        if (pos + name.size() + 1 >= size) {
            if (pos + 2 <= size) std::memcpy(out + pos, name.data(), size - 2 - pos);
            out[size - 2] = '\0';
            out[size - 1] = '\0';
            return static_cast<INT>(size - 2);
        }
        std::memcpy(out + pos, name.data(), name.size());
        pos += name.size();
        out[pos++] = '\0';
    }
    out[pos] = '\0';
    return static_cast<INT>(pos);
}

// Text that would end a line or a name cannot be stored in this format.
bool Storable(std::string_view text, std::string_view also) {
    return text.find_first_of("\r\n") == text.npos && text.find_first_of(also) == text.npos;
}

}  // namespace

INT GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                            INT nSize, LPCSTR lpFileName) {
    if (lpReturnedString == nullptr || nSize <= 0) return 0;
    // A NULL default is empty; a default's trailing blanks are dropped.
    std::string_view fallback = lpDefault ? lpDefault : "";
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) fallback.remove_suffix(1);
    if (lpFileName == nullptr || *lpFileName == '\0') return CopyOut(fallback, lpReturnedString, nSize);
    px::ini::File file = ReadView(lpFileName);
    if (lpAppName == nullptr) return CopyList(file.Sections(), lpReturnedString, nSize);
    if (lpKeyName == nullptr) return CopyList(file.Keys(lpAppName), lpReturnedString, nSize);
    auto value = file.Value(lpAppName, lpKeyName);
    return CopyOut(value ? *value : fallback, lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    UINT fallback = static_cast<UINT>(nDefault);
    if (lpAppName == nullptr || lpKeyName == nullptr || lpFileName == nullptr || *lpFileName == '\0')
        return fallback;
    px::ini::File file = ReadView(lpFileName);
    auto value = file.Value(lpAppName, lpKeyName);
    if (!value) return fallback;
    // A signed decimal prefix, kept to 16 bits as a 16-bit register would;
    // a key with no digits at all (empty included) reads 0.
    std::string_view v = *value;
    size_t i = 0;
    bool negative = false;
    if (!v.empty() && (v[0] == '-' || v[0] == '+')) {
        negative = v[0] == '-';
        ++i;
    }
    uint32_t n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10u + static_cast<uint32_t>(v[i] - '0');
    if (negative) n = 0u - n;
    return static_cast<UINT>(n & 0xFFFFu);
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    if (lpFileName == nullptr || *lpFileName == '\0') return FALSE;
    Cache& cache = TheCache();
    if (lpAppName == nullptr && lpKeyName == nullptr && lpString == nullptr) {
        bool ok = Flush(cache);  // whichever file is cached: it is due anyway
        return cache.path == lpFileName ? ok : TRUE;
    }
    if (lpAppName == nullptr) return FALSE;
    std::string_view section = px::ini::Trim(lpAppName);
    if (section.empty() || !Storable(section, "]")) return FALSE;
    if (lpKeyName != nullptr) {
        std::string_view key = px::ini::Trim(lpKeyName);
        if (key.empty() || key.front() == ';' || key.front() == '[' || !Storable(key, "=")) return FALSE;
    }
    if (lpString != nullptr && !Storable(lpString, "")) return FALSE;

    if (!cache.dirty || cache.path != lpFileName) {
        Flush(cache);
        auto loaded = Load(lpFileName);
        if (!loaded) return FALSE;  // never replace a file that could not be read
        cache.path = lpFileName;
        cache.file = std::move(*loaded);
    }
    bool changed = lpKeyName == nullptr  ? cache.file.EraseSection(section)
                   : lpString == nullptr ? cache.file.EraseKey(section, lpKeyName)
                                         : cache.file.Set(section, lpKeyName, lpString);
    cache.dirty = cache.dirty || changed;
    return TRUE;
}
