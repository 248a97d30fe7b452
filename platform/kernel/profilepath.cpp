// Where a program's private profile file lives.
//
// A program run from a place of its own (a build tree, a copy in a home
// folder, a portable folder) keeps its file beside the executable, where the
// file is or can be made.  An installed program (anything under /usr or
// /opt) and one whose directory the user may not write keep it per user, in
// $XDG_CONFIG_HOME/PROGRAM/ (by default ~/.config/PROGRAM/): on a machine
// of many users none of them, root included, takes the others' settings by
// writing beside a shared executable.  A name beside the executable that is
// the executable itself is never used.
#include "profilepath.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file.h"
#include "module.h"
#include "win16.h"

namespace {

// The per-user file handed out last: its missing directories are made at
// its first save.
std::string userFile;

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Whether `dir` is `top` or lies below it.
bool Within(const std::string& dir, const char* top) {
    size_t n = std::strlen(top);
    return dir.compare(0, n, top) == 0 && (dir.size() == n || dir[n] == '/');
}

bool Installed(const std::string& dir) { return Within(dir, "/usr") || Within(dir, "/opt"); }

// HOME, or where the user database puts the user's home when HOME is unset
// (or not an absolute path); "" when neither says.
std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    while (getpwuid_r(geteuid(), &entry, buf.data(), buf.size(), &found) == ERANGE && buf.size() < (1u << 20))
        buf.resize(buf.size() * 2);
    return found != nullptr && IsAbsolute(found->pw_dir) ? found->pw_dir : "";
}

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(xdg)) return xdg;
    std::string home = HomeDirectory();
    return home.empty() ? "" : home + "/.config";
}

// Whether `path` names the executable, by its name or as the same file.
bool IsExecutable(const std::string& path, const std::string& exe) {
    return path == exe || px::SameFile(path, exe);
}

// Whether the file beside the executable is there or can be made there,
// with the user's own rights.
bool Usable(const std::string& path, const std::string& dir) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 || faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

INT CopyOut(const std::string& path, LPSTR out) {
    std::memcpy(out, path.c_str(), path.size() + 1);
    return static_cast<INT>(path.size());
}

}  // namespace

namespace px {

void MakeProfileDirectories(const std::string& path) {
    if (path.empty() || path != userFile) return;
    // Each level made here is the user's alone, as the base-directory
    // convention asks; levels that are there stay as they are.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

}  // namespace px

INT GetPrivateProfilePath(LPCSTR lpszProgram, LPCSTR lpszFile, LPSTR lpszPath, INT nSize) {
    if (lpszPath == nullptr || nSize <= 0) return 0;
    lpszPath[0] = '\0';
    if (lpszProgram == nullptr || lpszFile == nullptr || *lpszProgram == '\0' || *lpszFile == '\0' ||
        std::strchr(lpszFile, '/') != nullptr)
        return 0;
    const size_t room = static_cast<size_t>(nSize);

    const std::string exe = px::ExecutablePath();
    const size_t slash = exe.rfind('/');
    std::string beside, dir;
    if (slash != std::string::npos) {
        dir = px::DirectoryOf(exe);
        beside = exe.substr(0, slash + 1) + lpszFile;
    }
    const bool besideAllowed = !beside.empty() && beside.size() < room && !Installed(dir) && !IsExecutable(beside, exe);
    if (besideAllowed && Usable(beside, dir)) return CopyOut(beside, lpszPath);

    std::string config = ConfigDirectory();
    if (!config.empty()) {
        std::string own = config + "/" + lpszProgram + "/" + lpszFile;
        if (own.size() < room) {
            userFile = own;
            return CopyOut(own, lpszPath);
        }
    }
    // With no place of the user's own, a file that cannot be saved is
    // still read where it would be.
    return besideAllowed ? CopyOut(beside, lpszPath) : 0;
}
