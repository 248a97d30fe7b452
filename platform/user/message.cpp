// Messages: sent ones call the window procedure at once; posted ones and the
// quit message wait in the queue.  GetMessage waits in the driver's event
// loop, so the toolkit's own events (input, timers, exposures) run while the
// program waits.
#include <unistd.h>

#include <deque>
#include <vector>

#include "kernel/handles.h"
#include "window.h"

namespace px::win {
namespace {

std::deque<MSG>& Queue() {
    static std::deque<MSG> queue;
    return queue;
}
bool quitPosted = false;
INT quitCode = 0;

// Tokens are handles moved clear of small numbers, so a stray integer is
// not taken for one.
constexpr LPARAM kTokenBase = 0x10000;

void WakeUp() { Drv().wake(); }

// The next window with something to paint, or nullptr.
HWND PaintPending() {
    for (HWND hwnd : AllWindows())
        if (Window* w = Find(hwnd); w != nullptr && NeedsPaint(*w)) return hwnd;
    return nullptr;
}

// Widgets of destroyed windows go once no handler of theirs is running.
void DeleteLeftovers() {
    Drv().deleteLeftovers();
    FreeDestroyed();
}

void PaintSoon(HWND hwnd) {
    if (Window* w = Find(hwnd)) {
        w->paintQueued = false;
        PaintIfNeeded(hwnd);
    }
}

}  // namespace

LParamToken::LParamToken(const void* pointer) {
    uintptr_t h = handles::Add(handles::Kind::Token, const_cast<void*>(pointer));
    value_ = h != 0 ? kTokenBase + LPARAM(h) : 0;
}

LParamToken::~LParamToken() {
    if (value_ != 0) handles::Remove(uintptr_t(value_ - kTokenBase));
}

void SchedulePaint(Window& w) {
    if (w.paintQueued) return;
    // Paints also happen while another event loop runs (a modal dialog).
    w.paintQueued = Drv().callSoon(PaintSoon, w.hwnd);
}

void RunPending() {
    DeleteLeftovers();
    // Posted messages first, then paints; a bound keeps a procedure that
    // never validates from holding the caller.
    std::deque<MSG> posted;
    posted.swap(Queue());
    for (const MSG& m : posted) DispatchMessage(&m);
    for (int i = 0; i < 16; i++) {
        HWND hwnd = PaintPending();
        if (hwnd == nullptr) break;
        PaintIfNeeded(hwnd);
    }
}

void DiscardMessages() {
    Queue().clear();
    quitPosted = false;
}

void PostUnlessQueued(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    for (const MSG& m : Queue())
        if (m.hwnd == hwnd && m.message == msg && m.wParam == wParam) return;
    PostMessage(hwnd, msg, wParam, lParam);
}

namespace {
struct Listener {
    int fd;
    void (*ready)(int fd);
};
std::vector<Listener>& Listeners() {
    static std::vector<Listener> listeners;
    return listeners;
}
}  // namespace

void ListenTo(int fd, void (*ready)(int fd)) {
    Listeners().push_back({fd, ready});
    Drv().watchDescriptor(fd, true);
}

void StopListening(int fd) {
    for (size_t i = 0; i < Listeners().size(); i++)
        if (Listeners()[i].fd == fd) {
            Drv().watchDescriptor(fd, false);
            Listeners().erase(Listeners().begin() + std::ptrdiff_t(i));
            break;
        }
    close(fd);
}

}  // namespace px::win

using namespace px;
using namespace px::win;

void px::DescriptorReady(int fd) {
    for (const Listener& l : Listeners())
        if (l.fd == fd) {
            l.ready(fd);
            return;
        }
}

LPVOID LParamToPtr(LPARAM lParam) {
    if (lParam < kTokenBase) return nullptr;
    return handles::Get(uintptr_t(lParam - kTokenBase), handles::Kind::Token);
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hWnd);
    if (w == nullptr || w->proc == nullptr) return 0;
    return w->proc(hWnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd != nullptr && Find(hWnd) == nullptr) return FALSE;
    Queue().push_back(MSG{hWnd, msg, wParam, lParam, 0, {0, 0}});
    WakeUp();
    return TRUE;
}

void PostQuitMessage(INT nExitCode) {
    quitPosted = true;
    quitCode = nExitCode;
    WakeUp();
}

BOOL GetMessage(MSG* lpMsg, HWND, UINT, UINT) {
    if (lpMsg == nullptr) return FALSE;
    while (true) {
        DeleteLeftovers();
        if (!Queue().empty()) {
            *lpMsg = Queue().front();
            Queue().pop_front();
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        }
        if (quitPosted) {
            quitPosted = false;
            *lpMsg = MSG{nullptr, WM_QUIT, WPARAM(quitCode), 0, 0, {0, 0}};
            return FALSE;
        }
        for (HWND hwnd : AllWindows()) WindowSystemMoved(hwnd);
        if (HWND hwnd = PaintPending()) {
            *lpMsg = MSG{hwnd, WM_PAINT, 0, 0, 0, {0, 0}};
            return TRUE;
        }
        // Nothing to hand out: sleep until the window system or a timer has news.
        Drv().waitForEvents();
    }
}

BOOL TranslateMessage(const MSG*) {
    // Keys reach the window as Qt handles them (menus, Alt+F4); there are
    // no key messages to translate.
    return FALSE;
}

LONG DispatchMessage(const MSG* lpMsg) {
    if (lpMsg == nullptr || lpMsg->hwnd == nullptr) return 0;
    return SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}
