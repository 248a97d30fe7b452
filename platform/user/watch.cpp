// PxWatchFile: a window hears (WM_PXFILECHANGE) when a file changes, with
// inotify, so nothing is polled.  Two watches make it whole: the file's
// directory tells of the name (written through it, created, removed,
// renamed over, renamed away), and the file itself tells of writes made
// through another name (a link elsewhere, a hard link).  Whenever the name
// may lead to another file, the file watch moves to the file it leads to.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/file.h"
#include "window.h"

namespace px::win {
namespace {

struct Watch {
    HWND hwnd;
    int fd;
    int dirWatch, fileWatch;
    std::string path, name;  // the whole path, and its last part
};

std::vector<Watch>& Watches() {
    static std::vector<Watch> watches;
    return watches;
}

constexpr uint32_t kNameEvents =
    IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;
constexpr uint32_t kFileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

void WatchFileItself(Watch& w) {
    if (w.fileWatch >= 0) inotify_rm_watch(w.fd, w.fileWatch);
    w.fileWatch = inotify_add_watch(w.fd, w.path.c_str(), kFileEvents);  // -1 while there is none
}

void Drop(size_t at) {
    StopListening(Watches()[at].fd);
    Watches().erase(Watches().begin() + std::ptrdiff_t(at));
}

void Changed(int fd) {
    for (size_t i = 0; i < Watches().size(); i++) {
        Watch& w = Watches()[i];
        if (w.fd != fd) continue;
        alignas(inotify_event) char buffer[16 * 1024];
        bool changed = false, madeAnew = false;
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->mask & IN_Q_OVERFLOW) {
                    changed = madeAnew = true;
                } else if (e->wd == w.dirWatch && e->len > 0) {
                    if (std::strcmp(e->name, w.name.c_str()) != 0) continue;
                    changed = true;
                    madeAnew = madeAnew || (e->mask & (IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM));
                } else if (e->wd == w.fileWatch) {
                    changed = true;
                    // Removed, renamed or relinked (a link's target replaced
                    // elsewhere): the name may lead to another file now.
                    madeAnew = madeAnew || (e->mask & (IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED));
                }
            }
        }
        if (madeAnew) WatchFileItself(w);
        if (Find(w.hwnd) == nullptr) {
            Drop(i);
            return;
        }
        if (changed) PostUnlessQueued(w.hwnd, WM_PXFILECHANGE, 0, 0);
        return;
    }
}

}  // namespace
}  // namespace px::win

using namespace px::win;

BOOL PxWatchFile(HWND hWnd, LPCSTR lpszPath) {
    for (size_t i = 0; i < Watches().size(); i++)
        if (Watches()[i].hwnd == hWnd) {
            Drop(i);
            break;
        }
    if (lpszPath == nullptr || *lpszPath == '\0' || Find(hWnd) == nullptr) return lpszPath == nullptr;
    Watch w{hWnd, inotify_init1(IN_NONBLOCK | IN_CLOEXEC), -1, -1, lpszPath, lpszPath};
    if (w.fd < 0) return FALSE;
    const size_t slash = w.path.find_last_of('/');
    const std::string dir = px::DirectoryOf(w.path);
    if (slash != std::string::npos) w.name = w.path.substr(slash + 1);
    w.dirWatch = inotify_add_watch(w.fd, dir.c_str(), kNameEvents | IN_ONLYDIR);
    WatchFileItself(w);
    if (w.dirWatch < 0 && w.fileWatch < 0) {
        close(w.fd);
        return FALSE;
    }
    Watches().push_back(w);
    ListenTo(w.fd, Changed);
    return TRUE;
}
