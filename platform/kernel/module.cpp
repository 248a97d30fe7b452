// The module: GetModuleFileName gives the executable's real path, as the
// file system spells it (the bytes are passed on unchanged, whatever their
// encoding); the executable's directory stands for the Windows directory.
#include "module.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "file.h"
#include "win16.h"

namespace px {

std::string ExecutablePath() {
    std::string buf(4096, '\0');
    while (buf.size() <= (1u << 20)) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buf.size()) return buf.substr(0, static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
    return {};
}

std::string ExecutableDir() {
    char path[4096];
    return DirectoryOf(std::string(path, size_t(GetModuleFileName(nullptr, path, sizeof path))));
}

}  // namespace px

// There is one module, so hModule does not matter.  A path longer than the
// buffer is cut to nSize - 1 bytes; the result is always NUL-terminated.
INT GetModuleFileName(HINSTANCE, LPSTR lpFilename, INT nSize) {
    if (lpFilename == nullptr || nSize <= 0) return 0;
    std::string path = px::ExecutablePath();
    size_t n = std::min(path.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(lpFilename, path.data(), n);
    lpFilename[n] = '\0';
    return static_cast<INT>(n);
}

// The executable's directory stands for the Windows directory: it always
// exists and is where the program's own files live.  A buffer too small for
// it gets an empty string, and the result is the size it would need.
UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize) {
    std::string dir = px::ExecutableDir();
    if (lpBuffer == nullptr || uSize == 0) return UINT(dir.size() + 1);
    if (dir.size() + 1 > uSize) {
        lpBuffer[0] = '\0';
        return UINT(dir.size() + 1);
    }
    std::memcpy(lpBuffer, dir.c_str(), dir.size() + 1);
    return UINT(dir.size());
}

// One address space: a procedure is its own instance thunk.
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE) { return lpProc; }
