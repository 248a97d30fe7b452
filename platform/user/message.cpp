// Messages: sent ones call the window procedure at once; posted ones and the
// quit message wait in the queue.  GetMessage waits in Qt's event loop, so
// Qt's own events (input, timers, exposures) run while the program waits.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <deque>
#include <map>

#include "pxtest_window.h"
#include "window_internal.h"

namespace px::win {
namespace {

std::deque<MSG>& Queue() {
    static std::deque<MSG> queue;
    return queue;
}
bool quitPosted = false;
INT quitCode = 0;

std::map<LPARAM, const void*>& Tokens() {
    static std::map<LPARAM, const void*> tokens;
    return tokens;
}

void WakeUp() {
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

// The next window with something to paint, or nullptr.
HWND PaintPending() {
    for (HWND hwnd : AllWindows())
        if (Window* w = Find(hwnd); w != nullptr && NeedsPaint(*w)) return hwnd;
    return nullptr;
}

// Widgets of destroyed windows go once no handler of theirs is running.
void DeleteLeftovers() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreeDestroyed();
}

}  // namespace

LParamToken::LParamToken(const void* pointer) {
    // Tokens stay clear of small numbers, so a stray integer is not taken for one.
    static LPARAM next = 0x10000;
    while (Tokens().count(next) != 0) next = next >= 0x7FFFFFFF ? 0x10000 : next + 1;
    value_ = next;
    next = next >= 0x7FFFFFFF ? 0x10000 : next + 1;
    Tokens()[value_] = pointer;
}

LParamToken::~LParamToken() { Tokens().erase(value_); }

void SchedulePaint(Window& w) {
    if (w.paintQueued || QCoreApplication::instance() == nullptr) return;
    w.paintQueued = true;
    // Paints also happen while another event loop runs (a modal dialog).
    HWND hwnd = w.hwnd;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [hwnd] {
            if (Window* w = Find(hwnd)) {
                w->paintQueued = false;
                PaintIfNeeded(hwnd);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace px::win

using namespace px::win;

LPVOID LParamToPtr(LPARAM lParam) {
    auto it = Tokens().find(lParam);
    return it == Tokens().end() ? nullptr : const_cast<void*>(it->second);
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
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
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

namespace pxtest {

void ProcessEvents() {
    QCoreApplication::processEvents();
    DeleteLeftovers();
    // Posted messages first, then paints; a bound keeps a procedure that
    // never validates from holding the test.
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

}  // namespace pxtest
