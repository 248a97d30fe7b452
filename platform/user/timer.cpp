// Timers: SetTimer's periodic ones on the monotonic clock, and the one that
// fires at the next local midnight on the wall clock.  Each is a timerfd
// that the event loop watches, so an idle program costs nothing; WM_TIMER
// is posted when one expires, never twice in the queue for the same timer.
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <vector>

#include "window.h"

namespace px::win {
namespace {

struct Timer {
    HWND hwnd;
    UINT id;
    int fd;
    bool once;  // the midnight timer: gone once it has fired
};

std::vector<Timer>& Timers() {
    static std::vector<Timer> timers;
    return timers;
}

void Drop(size_t at) {
    StopListening(Timers()[at].fd);
    Timers().erase(Timers().begin() + std::ptrdiff_t(at));
}

size_t TimerAt(HWND hwnd, UINT id) {
    for (size_t i = 0; i < Timers().size(); i++)
        if (Timers()[i].hwnd == hwnd && Timers()[i].id == id) return i;
    return Timers().size();
}

void Expired(int fd) {
    for (size_t i = 0; i < Timers().size(); i++) {
        Timer t = Timers()[i];
        if (t.fd != fd) continue;
        // The count of expiries, or ECANCELED when the wall clock was set:
        // either way the owner hears of it and looks at the clock itself.
        uint64_t count = 0;
        if (read(fd, &count, sizeof count) < 0 && errno == EAGAIN) return;
        const bool alive = Find(t.hwnd) != nullptr;
        if (t.once || !alive) Drop(i);
        if (alive) PostUnlessQueued(t.hwnd, WM_TIMER, t.id, 0);
        return;
    }
}

// A timer for `hwnd` and `id`, in place of one it had.
bool Start(HWND hwnd, UINT id, int clock, int flags, const itimerspec& when, bool once) {
    if (Find(hwnd) == nullptr) return false;
    if (size_t old = TimerAt(hwnd, id); old < Timers().size()) Drop(old);
    int fd = timerfd_create(clock, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) return false;
    if (timerfd_settime(fd, flags, &when, nullptr) != 0) {
        close(fd);
        return false;
    }
    Timers().push_back({hwnd, id, fd, once});
    ListenTo(fd, Expired);
    return true;
}

}  // namespace
}  // namespace px::win

using namespace px::win;

UINT SetTimer(HWND hWnd, UINT nIDEvent, UINT uElapse, FARPROC) {
    const long ms = uElapse == 0 ? 1 : long(uElapse);
    itimerspec every{};
    every.it_value.tv_sec = ms / 1000;
    every.it_value.tv_nsec = (ms % 1000) * 1000000L;
    every.it_interval = every.it_value;
    return Start(hWnd, nIDEvent, CLOCK_MONOTONIC, 0, every, false) ? (nIDEvent != 0 ? nIDEvent : 1) : 0;
}

BOOL KillTimer(HWND hWnd, UINT nIDEvent) {
    size_t at = TimerAt(hWnd, nIDEvent);
    if (at == Timers().size()) return FALSE;
    Drop(at);
    return TRUE;
}

// An absolute time on the wall clock: it fires when the clock reaches local
// midnight, however the clock got there (running, set forward, after a
// suspend), and early when the clock is set, so the owner looks again.
BOOL PxSetMidnightTimer(HWND hWnd, UINT nIDEvent) {
    time_t now = time(nullptr);
    tm next{};
    if (localtime_r(&now, &next) == nullptr) return FALSE;
    next.tm_mday += 1;
    next.tm_hour = next.tm_min = next.tm_sec = 0;
    next.tm_isdst = -1;  // whatever daylight saving says that night
    time_t midnight = mktime(&next);
    if (midnight == time_t(-1)) return FALSE;
    itimerspec at{};
    at.it_value.tv_sec = midnight;
    return Start(hWnd, nIDEvent, CLOCK_REALTIME, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, at, true) ? TRUE
                                                                                                          : FALSE;
}
