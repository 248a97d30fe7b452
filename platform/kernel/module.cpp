// GetModuleFileName: the executable's real path, as the file system spells it
// (the bytes are passed on unchanged, whatever their encoding).
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "pxtest_profile.h"
#include "win16.h"

namespace {

std::optional<std::string> modulePath;  // set by the test interface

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

}  // namespace

// There is one module, so hModule does not matter.  A path longer than the
// buffer is cut to nSize - 1 bytes; the result is always NUL-terminated.
INT GetModuleFileName(HINSTANCE, LPSTR lpFilename, INT nSize) {
    if (lpFilename == nullptr || nSize <= 0) return 0;
    std::string path = modulePath ? *modulePath : ExecutablePath();
    size_t n = std::min(path.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(lpFilename, path.data(), n);
    lpFilename[n] = '\0';
    return static_cast<INT>(n);
}

namespace pxtest {
void SetModulePath(const char* path) {
    if (path)
        modulePath = path;
    else
        modulePath.reset();
}
}  // namespace pxtest
