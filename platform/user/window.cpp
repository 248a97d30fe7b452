// Window life, geometry and painting: classes, windows, their notices and
// the invalid region, as Windows keeps them.  The Qt side is qtwindow.cpp.
#include <QMenuBar>
#include <QIcon>
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>

#include "gdi_internal.h"
#include "internal.h"
#include "qtwindow.h"
#include "window_internal.h"

namespace px::win {
namespace {

constexpr WPARAM kSizeRestored = 0;
constexpr WPARAM kSizeMinimized = 1;
constexpr int kDefaultWidth = 400, kDefaultHeight = 300;

struct Class {
    WNDCLASS wc;
    std::string menuName;  // kept, as the program's strings may not live on
    bool menuIsId = false;
    HICON icon;
};

// Class names compare without regard to case, as on Windows.
std::string Key(LPCSTR name) {
    std::string k = name != nullptr ? name : "";
    for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

std::map<std::string, Class>& Classes() {
    static std::map<std::string, Class> classes;
    return classes;
}

std::map<HWND, std::unique_ptr<Window>>& Table() {
    static std::map<HWND, std::unique_ptr<Window>> table;
    return table;
}

// Records of destroyed windows live on until the next safe point, as a
// procedure may destroy its window while the core still works on it.
std::vector<std::unique_ptr<Window>>& Destroyed() {
    static std::vector<std::unique_ptr<Window>> destroyed;
    return destroyed;
}

std::vector<HWND>& Order() {
    static std::vector<HWND> order;
    return order;
}

QRect ClientRectOf(const Window& w) { return w.surface.rect(); }

LPARAM ClientPosition(const Window& w) {
    QPoint p = w.known.topLeft() + (w.frame ? w.frame->ClientOffset() : QPoint());
    return MAKELPARAM(WORD(p.x()), WORD(p.y()));
}

LPARAM ClientSizeParam(const Window& w) { return MAKELPARAM(WORD(w.surface.width()), WORD(w.surface.height())); }

// WM_WINDOWPOSCHANGING; gives back the flags as the procedure left them.
UINT PosChanging(Window& w, WINDOWPOS& pos) {
    LParamToken token(&pos);
    SendMessage(w.hwnd, WM_WINDOWPOSCHANGING, 0, token.value());
    return pos.flags;
}

// While the procedure refuses size changes, the window system is told the
// size is fixed, so a window manager offers no border to drag.
void SetSizeLocked(Window& w, bool locked, QSize size) {
    if (!w.frame) return;
    if (locked == w.sizeLocked && (!locked || w.frame->minimumSize() == size)) return;
    w.sizeLocked = locked;
    w.applying = true;
    if (locked) {
        w.frame->setMinimumSize(size);
        w.frame->setMaximumSize(size);
    } else {
        w.frame->setMinimumSize(0, 0);
        w.frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    w.applying = false;
}

// Keeps the surface the size of the client area; what becomes newly visible
// (or everything, for classes that redraw on size changes) is to be painted.
void SyncSurface(Window& w, bool repaint) {
    QSize size = w.frame ? w.frame->ClientSize(w.known.size()) : w.known.size();
    if (w.surface.size() == size) return;
    QImage old = w.surface;
    w.surface = QImage(size, QImage::Format_RGB32);
    w.surface.fill(Qt::white);
    if (!old.isNull()) {
        for (int y = 0; y < std::min(old.height(), size.height()); y++)
            std::copy_n(reinterpret_cast<const QRgb*>(old.constScanLine(y)), std::min(old.width(), size.width()),
                        reinterpret_cast<QRgb*>(w.surface.scanLine(y)));
    }
    if (!repaint) return;
    bool all = old.isNull() || ((w.classStyle & CS_HREDRAW) && old.width() != size.width()) ||
               ((w.classStyle & CS_VREDRAW) && old.height() != size.height());
    if (all)
        Invalidate(w, w.surface.rect(), true);
    else
        Invalidate(w, QRegion(w.surface.rect()).subtracted(QRect(QPoint(0, 0), old.size())).boundingRect(), true);
}

// Puts the window at `target` and sends the notices of what changed since `before`.
void Apply(Window& w, const QRect& target, bool repaint, QRect before) {
    if (w.frame && w.frame->geometry() != target) {
        w.applying = true;
        if (w.frame->geometry().topLeft() == target.topLeft()) {
            // Only the size changes: a move the window system has under way stays.
            w.frame->resize(target.size());
        } else if (w.placed || target.topLeft() != before.topLeft()) {
            w.frame->setGeometry(target);
            w.placed = true;
        } else {
            w.frame->resize(target.size());  // the window system still places it
        }
        w.applying = false;
        w.frame->LayOut();
    }
    w.known = target;
    SyncSurface(w, repaint);
    if (target.topLeft() != before.topLeft()) SendMessage(w.hwnd, WM_MOVE, 0, ClientPosition(w));
    if (target.size() != before.size()) SendMessage(w.hwnd, WM_SIZE, kSizeRestored, ClientSizeParam(w));
}

// A change of position or size: asks the procedure, then applies what it lets pass.
void SetPos(Window& w, QRect wanted, UINT flags, bool repaint, QRect before) {
    WINDOWPOS pos{w.hwnd, nullptr, INT(wanted.x()), INT(wanted.y()), INT(wanted.width()), INT(wanted.height()), flags};
    UINT result = PosChanging(w, pos);
    QRect target = before;
    if (!(result & SWP_NOMOVE)) target.moveTo(pos.x, pos.y);
    if (!(result & SWP_NOSIZE)) target.setSize(QSize(std::max<int>(pos.cx, 1), std::max<int>(pos.cy, 1)));
    if (!(flags & SWP_NOSIZE)) SetSizeLocked(w, (result & SWP_NOSIZE) != 0, target.size());
    Apply(w, target, repaint, before);
}

void Minimize(Window& w) {
    w.iconic = true;  // already iconic when the notices arrive
    SetPos(w, w.known, SWP_NOZORDER | SWP_NOACTIVATE, false, w.known);
    SendMessage(w.hwnd, WM_MOVE, 0, ClientPosition(w));
    SendMessage(w.hwnd, WM_SIZE, kSizeMinimized, 0);
}

void Restore(Window& w) {
    w.iconic = false;
    SetPos(w, w.known, SWP_NOZORDER | SWP_NOACTIVATE, true, w.known);
    SendMessage(w.hwnd, WM_MOVE, 0, ClientPosition(w));
    SendMessage(w.hwnd, WM_SIZE, kSizeRestored, ClientSizeParam(w));
    Invalidate(w, w.surface.rect(), true);
}

void Forget(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr) return;
    for (HDC dc : w->paintDcs) gdi::DeleteDc(dc);
    if (w->frame) {
        w->frame->Forget();
        w->frame->hide();
        w->frame->deleteLater();
    }
    px::ForgetMenu(hwnd);
    px::SetWidgetOf(hwnd, nullptr);
    auto it = Table().find(hwnd);
    it->second->destroying = true;
    Destroyed().push_back(std::move(it->second));
    Table().erase(it);
    Order().erase(std::remove(Order().begin(), Order().end(), hwnd), Order().end());
}

}  // namespace

Window* Find(HWND hwnd) {
    auto it = Table().find(hwnd);
    return it == Table().end() ? nullptr : it->second.get();
}

std::vector<HWND> AllWindows() { return Order(); }

bool NeedsPaint(const Window& w) {
    return !w.invalid.isEmpty() && !w.iconic && !w.destroying && w.frame && w.frame->isVisible();
}

void PaintIfNeeded(HWND hwnd) {
    // A change the window system made is taken in first, so the paint sees it.
    WindowSystemMoved(hwnd);
    Window* w = Find(hwnd);
    if (w != nullptr && NeedsPaint(*w)) SendMessage(hwnd, WM_PAINT, 0, 0);
}

void Invalidate(Window& w, const QRect& rect, bool erase) {
    QRect r = rect & w.surface.rect();
    if (r.isEmpty()) return;
    w.invalid += r;
    w.erase = w.erase || erase;
    SchedulePaint(w);
}

void WindowSystemMoved(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->applying || !w->frame || w->destroying) return;
    QRect now = w->frame->geometry();
    if (now == w->known) return;
    // The window system has already moved it; the procedure may still refuse
    // a new size, and then the old one comes back.
    QRect before = w->known;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (now.size() == before.size()) flags |= SWP_NOSIZE;
    if (now.topLeft() == before.topLeft()) flags |= SWP_NOMOVE;
    w->placed = true;
    w->known = now;
    SetPos(*w, now, flags, true, before);
}

void WindowSystemMinimized(HWND hwnd, bool minimized) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->destroying || minimized == w->iconic) return;
    // A move made just before counts as made while the window was still open.
    WindowSystemMoved(hwnd);
    w = Find(hwnd);
    if (w == nullptr || w->destroying || minimized == w->iconic) return;
    if (minimized)
        Minimize(*w);
    else
        Restore(*w);
}

void WindowSystemExposed(HWND hwnd) {
    if (Window* w = Find(hwnd)) Invalidate(*w, w->surface.rect(), true);
}

void WindowSystemClose(HWND hwnd) {
    // A move made just before is taken in first: the procedure closes
    // knowing where the window is.
    WindowSystemMoved(hwnd);
    SendMessage(hwnd, WM_CLOSE, 0, 0);
}

void DestroyAllWindows() {
    for (HWND hwnd : AllWindows()) Forget(hwnd);
    FreeDestroyed();
}

void FreeDestroyed() { Destroyed().clear(); }

}  // namespace px::win

using namespace px::win;

ATOM RegisterClass(const WNDCLASS* lpWndClass) {
    if (lpWndClass == nullptr || lpWndClass->lpszClassName == nullptr || lpWndClass->lpfnWndProc == nullptr) return 0;
    std::string key = Key(lpWndClass->lpszClassName);
    // A class in use cannot be registered again; one whose windows are all
    // gone is replaced (a program started again in the same process).
    for (HWND hwnd : AllWindows())
        if (Find(hwnd)->classKey == key) return 0;
    static ATOM next = 0xC000;
    Class c{*lpWndClass, {}, false, lpWndClass->hIcon};
    uintptr_t menu = reinterpret_cast<uintptr_t>(lpWndClass->lpszMenuName);
    c.menuIsId = menu != 0 && menu <= 0xFFFF;
    if (menu > 0xFFFF) c.menuName = lpWndClass->lpszMenuName;
    c.wc.lpszClassName = nullptr;  // the key names it
    Classes()[key] = std::move(c);
    return next++;
}

HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, INT x, INT y, INT nWidth, INT nHeight,
                  HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
    auto it = Classes().find(Key(lpClassName));
    if (it == Classes().end()) return nullptr;
    const Class& c = it->second;

    HWND hwnd = px::NewHwnd();
    auto owned = std::make_unique<Window>();
    Window& w = *owned;
    Table()[hwnd] = std::move(owned);
    Order().push_back(hwnd);
    w.hwnd = hwnd;
    w.classKey = it->first;
    w.proc = c.wc.lpfnWndProc;
    w.classStyle = c.wc.style;
    w.background = c.wc.hbrBackground;
    w.style = dwStyle;

    LPCSTR menuName = c.menuIsId ? c.wc.lpszMenuName : c.menuName.empty() ? nullptr : c.menuName.c_str();
    QMenuBar* menu = menuName != nullptr ? px::CreateMenuBar(hInstance, menuName, hwnd) : nullptr;
    w.frame = new Frame(hwnd, dwStyle, menu);
    w.frame->setWindowTitle(px::FromCp932(lpWindowName != nullptr ? lpWindowName : ""));
    if (c.icon != nullptr) w.frame->setWindowIcon(px::IconOf(c.icon));
    px::SetWidgetOf(hwnd, w.frame);

    // CW_USEDEFAULT as x leaves the position (and then y) to the window system.
    QSize size(nWidth == CW_USEDEFAULT ? kDefaultWidth : std::max<int>(nWidth, 1),
               nHeight == CW_USEDEFAULT ? kDefaultHeight : std::max<int>(nHeight, 1));
    w.placed = x != CW_USEDEFAULT;
    w.applying = true;
    if (w.placed)
        w.frame->setGeometry(QRect(QPoint(x, y), size));
    else
        w.frame->resize(size);
    w.applying = false;
    w.frame->LayOut();
    w.known = w.frame->geometry();
    SyncSurface(w, false);

    CREATESTRUCT cs{lpParam, hInstance, hMenu, hWndParent, INT(size.height()), INT(size.width()),
                    INT(w.known.y()), INT(w.known.x()), LONG(dwStyle), lpWindowName, lpClassName, 0};
    LRESULT created;
    {
        LParamToken token(&cs);
        created = SendMessage(hwnd, WM_CREATE, 0, token.value());
    }
    if (created == -1 || Find(hwnd) == nullptr) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    SendMessage(hwnd, WM_SIZE, kSizeRestored, ClientSizeParam(w));
    SendMessage(hwnd, WM_MOVE, 0, ClientPosition(w));
    if (dwStyle & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL DestroyWindow(HWND hWnd) {
    Window* w = Find(hWnd);
    if (w == nullptr || w->destroying) return FALSE;
    w->destroying = true;
    if (w->frame) w->frame->hide();
    SendMessage(hWnd, WM_DESTROY, 0, 0);
    Forget(hWnd);
    return TRUE;
}

BOOL ShowWindow(HWND hWnd, INT nCmdShow) {
    Window* w = Find(hWnd);
    if (w == nullptr || !w->frame) return FALSE;
    const bool wasVisible = w->frame->isVisible();
    if (nCmdShow == SW_HIDE) {
        if (!wasVisible) return FALSE;
        SetPos(*w, w->known, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER, false, w->known);
        SendMessage(hWnd, WM_SHOWWINDOW, FALSE, 0);
        w->frame->hide();
        return TRUE;
    }
    if (!wasVisible) {
        SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
        SetPos(*w, w->known, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER, false, w->known);
    }
    if (nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_MINIMIZE) {
        if (!w->iconic) Minimize(*w);
        w->frame->showMinimized();
    } else if (w->iconic && (nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_RESTORE)) {
        Restore(*w);
        w->frame->showNormal();
    } else {
        w->frame->show();
    }
    if (!wasVisible) Invalidate(*w, w->surface.rect(), true);
    return wasVisible ? TRUE : FALSE;
}

void UpdateWindow(HWND hWnd) { PaintIfNeeded(hWnd); }

LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hWnd);
    switch (msg) {
        case WM_CLOSE: DestroyWindow(hWnd); return 0;
        case WM_ERASEBKGND: {
            if (w == nullptr || w->background == nullptr) return 0;
            QRect r = ClientRectOf(*w);
            px::gdi::FillRect(reinterpret_cast<HDC>(uintptr_t(wParam)), RECT{0, 0, INT(r.width()), INT(r.height())},
                              w->background);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hWnd, &ps);
            EndPaint(hWnd, &ps);
            return 0;
        }
        case WM_SETTEXT: {
            auto* text = static_cast<const char*>(LParamToPtr(lParam));
            if (w != nullptr && w->frame) w->frame->setWindowTitle(px::FromCp932(text != nullptr ? text : ""));
            return TRUE;
        }
        default: return 0;
    }
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint) {
    Window* w = Find(hWnd);
    if (w == nullptr || lpPaint == nullptr) return nullptr;
    // As on Windows, beginning to paint validates: whatever is invalidated
    // while painting is painted next time.
    QRect area = w->invalid.boundingRect() & w->surface.rect();
    const bool erase = w->erase;
    w->invalid = QRegion();
    w->erase = false;
    HDC hdc = px::gdi::CreateDc(&w->surface, area);
    w->paintDcs.push_back(hdc);
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = hdc;
    lpPaint->rcPaint = RECT{INT(area.left()), INT(area.top()), INT(area.left() + area.width()),
                            INT(area.top() + area.height())};
    lpPaint->fErase = erase ? SendMessage(hWnd, WM_ERASEBKGND, WPARAM(reinterpret_cast<uintptr_t>(hdc)), 0) == 0
                            : FALSE;
    return hdc;
}

void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    Window* w = Find(hWnd);
    if (w == nullptr || lpPaint == nullptr) return;
    auto& dcs = w->paintDcs;
    if (std::find(dcs.begin(), dcs.end(), lpPaint->hdc) != dcs.end()) {
        px::gdi::DeleteDc(lpPaint->hdc);
        dcs.erase(std::remove(dcs.begin(), dcs.end(), lpPaint->hdc), dcs.end());
    }
    if (w->frame) w->frame->Present();
}

void ValidateRect(HWND hWnd, const RECT* lpRect) {
    Window* w = Find(hWnd);
    if (w == nullptr) return;
    if (lpRect == nullptr) {
        w->invalid = QRegion();
        w->erase = false;
    } else {
        w->invalid -= QRect(QPoint(lpRect->left, lpRect->top), QPoint(lpRect->right - 1, lpRect->bottom - 1));
        if (w->invalid.isEmpty()) w->erase = false;
    }
}

void InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    Window* w = Find(hWnd);
    if (w == nullptr) return;
    if (lpRect == nullptr)
        Invalidate(*w, w->surface.rect(), bErase != 0);
    else
        Invalidate(*w, QRect(QPoint(lpRect->left, lpRect->top), QPoint(lpRect->right - 1, lpRect->bottom - 1)),
                   bErase != 0);
}

void GetWindowRect(HWND hWnd, RECT* lpRect) {
    Window* w = Find(hWnd);
    if (lpRect == nullptr) return;
    QRect r = w != nullptr ? w->known : QRect();
    *lpRect = RECT{INT(r.left()), INT(r.top()), INT(r.left() + r.width()), INT(r.top() + r.height())};
}

void GetClientRect(HWND hWnd, RECT* lpRect) {
    Window* w = Find(hWnd);
    if (lpRect == nullptr) return;
    QRect r = w != nullptr ? ClientRectOf(*w) : QRect();
    *lpRect = RECT{0, 0, INT(r.width()), INT(r.height())};
}

BOOL MoveWindow(HWND hWnd, INT x, INT y, INT nWidth, INT nHeight, BOOL bRepaint) {
    WindowSystemMoved(hWnd);  // what the window system did comes first
    Window* w = Find(hWnd);
    if (w == nullptr) return FALSE;
    SetPos(*w, QRect(x, y, std::max<int>(nWidth, 1), std::max<int>(nHeight, 1)), SWP_NOZORDER | SWP_NOACTIVATE,
           bRepaint != 0, w->known);
    return TRUE;
}

BOOL IsIconic(HWND hWnd) {
    Window* w = Find(hWnd);
    return w != nullptr && w->iconic ? TRUE : FALSE;
}

void SetWindowText(HWND hWnd, LPCSTR lpString) {
    LParamToken token(lpString);
    SendMessage(hWnd, WM_SETTEXT, 0, token.value());
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR lpCursorName) {
    // Only the system cursors exist; the window shows the arrow.
    uintptr_t id = reinterpret_cast<uintptr_t>(lpCursorName);
    return id != 0 && id <= 0xFFFF ? reinterpret_cast<HCURSOR>(id) : nullptr;
}

namespace pxtest {
QImage WindowImage(HWND hwnd) {
    Window* w = Find(hwnd);
    return w != nullptr ? w->surface.copy() : QImage();
}
std::vector<HWND> Windows() { return AllWindows(); }
}  // namespace pxtest
