// Window life, geometry and painting: classes, windows, their notices and
// the invalid region, as Windows keeps them.  The toolkit's side of a window
// is the driver's frame.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "gdi/gdi.h"
#include "kernel/handles.h"
#include "kernel/text.h"
#include "user.h"
#include "window.h"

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
std::string Key(LPCSTR name) { return AsciiUpper(name != nullptr ? name : ""); }

std::map<std::string, Class>& Classes() {
    static std::map<std::string, Class> classes;
    return classes;
}

// The live windows, oldest first; the handle table finds them.
std::vector<std::unique_ptr<Window>>& Live() {
    static std::vector<std::unique_ptr<Window>> live;
    return live;
}

// Records of destroyed windows live on until the next safe point, as a
// procedure may destroy its window while the core still works on it.
std::vector<std::unique_ptr<Window>>& Destroyed() {
    static std::vector<std::unique_ptr<Window>> destroyed;
    return destroyed;
}

Rect ClientRectOf(const Window& w) { return w.surface.GetRect(); }

LPARAM ClientPosition(const Window& w) {
    Point offset = w.frame ? Drv().clientOffset(w.frame) : Point();
    return MAKELPARAM(WORD(w.known.x + offset.x), WORD(w.known.y + offset.y));
}

LPARAM ClientSizeParam(const Window& w) { return MAKELPARAM(WORD(w.surface.width), WORD(w.surface.height)); }

// WM_WINDOWPOSCHANGING; gives back the flags as the procedure left them.
UINT PosChanging(Window& w, WINDOWPOS& pos) {
    LParamToken token(&pos);
    SendMessage(w.hwnd, WM_WINDOWPOSCHANGING, 0, token.value());
    return pos.flags;
}

// While the procedure refuses size changes, the window system is told the
// size is fixed, so a window manager offers no border to drag.
void SetSizeLocked(Window& w, bool locked, Size size) {
    if (!w.frame) return;
    if (locked == w.sizeLocked && (!locked || Drv().frameMinimumSize(w.frame) == size)) return;
    w.sizeLocked = locked;
    w.applying = true;
    Drv().lockFrameSize(w.frame, locked, size);
    w.applying = false;
}

// Keeps the surface the size of the client area; what becomes newly visible
// (or everything, for classes that redraw on size changes) is to be painted.
void SyncSurface(Window& w, bool repaint) {
    Size size = w.frame ? Drv().clientSize(w.frame, w.known.GetSize()) : w.known.GetSize();
    if (w.surface.GetSize() == size) return;
    Surface old = std::move(w.surface);
    w.surface = Surface(size, PixelOf(RGB(255, 255, 255)));
    if (!old.IsNull() && !w.surface.IsNull()) {
        for (int y = 0; y < std::min(old.height, w.surface.height); y++)
            std::copy_n(old.Row(y), std::min(old.width, w.surface.width), w.surface.Row(y));
    }
    if (!repaint) return;
    bool all = old.IsNull() || ((w.classStyle & CS_HREDRAW) && old.width != w.surface.width) ||
               ((w.classStyle & CS_VREDRAW) && old.height != w.surface.height);
    if (all) {
        Invalidate(w, w.surface.GetRect(), true);
    } else {
        Region uncovered;
        uncovered += w.surface.GetRect();
        uncovered -= old.GetRect();
        Invalidate(w, uncovered.Bounds(), true);
    }
}

// Puts the window at `target` and sends the notices of what changed since `before`.
void Apply(Window& w, const Rect& target, bool repaint, Rect before) {
    const Driver& d = Drv();
    if (w.frame && d.frameGeometry(w.frame) != target) {
        w.applying = true;
        if (d.frameGeometry(w.frame).TopLeft() == target.TopLeft()) {
            // Only the size changes: a move the window system has under way stays.
            d.resizeFrame(w.frame, target.GetSize());
        } else if (w.placed || target.TopLeft() != before.TopLeft()) {
            d.setFrameGeometry(w.frame, target);
            w.placed = true;
        } else {
            d.resizeFrame(w.frame, target.GetSize());  // the window system still places it
        }
        w.applying = false;
        d.layOutFrame(w.frame);
    }
    w.known = target;
    SyncSurface(w, repaint);
    if (target.TopLeft() != before.TopLeft()) SendMessage(w.hwnd, WM_MOVE, 0, ClientPosition(w));
    if (target.GetSize() != before.GetSize()) SendMessage(w.hwnd, WM_SIZE, kSizeRestored, ClientSizeParam(w));
}

// A change of position or size: asks the procedure, then applies what it lets pass.
void SetPos(Window& w, Rect wanted, UINT flags, bool repaint, Rect before) {
    WINDOWPOS pos{w.hwnd, nullptr, INT(wanted.x), INT(wanted.y), INT(wanted.width), INT(wanted.height), flags};
    UINT result = PosChanging(w, pos);
    Rect target = before;
    if (!(result & SWP_NOMOVE)) {
        target.x = pos.x;
        target.y = pos.y;
    }
    if (!(result & SWP_NOSIZE)) {
        target.width = std::max<int>(pos.cx, 1);
        target.height = std::max<int>(pos.cy, 1);
    }
    if (!(flags & SWP_NOSIZE)) SetSizeLocked(w, (result & SWP_NOSIZE) != 0, target.GetSize());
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
    Invalidate(w, w.surface.GetRect(), true);
}

void Forget(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr) return;
    for (HDC dc : w->paintDcs) gdi::DeleteDc(dc);
    w->paintDcs.clear();
    if (w->frame) Drv().destroyFrame(w->frame);
    w->frame = nullptr;
    px::ForgetMenu(hwnd);
    handles::Remove(reinterpret_cast<uintptr_t>(hwnd));
    auto it = std::find_if(Live().begin(), Live().end(), [w](const auto& p) { return p.get() == w; });
    (*it)->destroying = true;
    Destroyed().push_back(std::move(*it));
    Live().erase(it);
}

}  // namespace

Window* Find(HWND hwnd) { return handles::Get<Window>(hwnd, handles::Kind::Window); }

std::vector<HWND> AllWindows() {
    std::vector<HWND> all;
    for (const auto& w : Live()) all.push_back(w->hwnd);
    return all;
}

bool NeedsPaint(const Window& w) {
    return !w.invalid.IsEmpty() && !w.iconic && !w.destroying && w.frame && Drv().frameVisible(w.frame);
}

void PaintIfNeeded(HWND hwnd) {
    // A change the window system made is taken in first, so the paint sees it.
    WindowSystemMoved(hwnd);
    Window* w = Find(hwnd);
    if (w != nullptr && NeedsPaint(*w)) SendMessage(hwnd, WM_PAINT, 0, 0);
}

void Invalidate(Window& w, const Rect& rect, bool erase) {
    Rect r = rect & w.surface.GetRect();
    if (r.IsEmpty()) return;
    w.invalid += r;
    w.erase = w.erase || erase;
    SchedulePaint(w);
}

void FreeDestroyed() { Destroyed().clear(); }

}  // namespace px::win

namespace px {

using namespace px::win;

void WindowSystemMoved(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->applying || !w->frame || w->destroying) return;
    Rect now = Drv().frameGeometry(w->frame);
    if (now == w->known) return;
    // The window system has already moved it; the procedure may still refuse
    // a new size, and then the old one comes back.
    Rect before = w->known;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (now.GetSize() == before.GetSize()) flags |= SWP_NOSIZE;
    if (now.TopLeft() == before.TopLeft()) flags |= SWP_NOMOVE;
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
    if (Window* w = Find(hwnd)) Invalidate(*w, w->surface.GetRect(), true);
}

void WindowSystemPointer(HWND hwnd, Point client) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->destroying) return;
    SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(WORD(client.x), WORD(client.y)));
}

void WindowSystemClose(HWND hwnd) {
    // A move made just before is taken in first: the procedure closes
    // knowing where the window is.
    WindowSystemMoved(hwnd);
    SendMessage(hwnd, WM_CLOSE, 0, 0);
}

void WindowSystemGone() {
    // The process ends next and nothing more reaches the screen: each
    // window is destroyed as DestroyWindow does, so the procedures save on
    // WM_DESTROY what they save, with the places they last knew.
    for (HWND hwnd : AllWindows()) DestroyWindow(hwnd);
}

void DestroyAllWindows() {
    for (HWND hwnd : AllWindows()) Forget(hwnd);
    FreeDestroyed();
}

const Surface* ClientSurface(HWND hwnd) {
    Window* w = Find(hwnd);
    return w != nullptr ? &w->surface : nullptr;
}

Frame* FrameOf(HWND hwnd) {
    Window* w = Find(hwnd);
    return w != nullptr ? w->frame : nullptr;
}

}  // namespace px

using namespace px;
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

    auto owned = std::make_unique<Window>();
    Window& w = *owned;
    HWND hwnd = reinterpret_cast<HWND>(handles::Add(handles::Kind::Window, &w));
    if (hwnd == nullptr) return nullptr;
    Live().push_back(std::move(owned));
    w.hwnd = hwnd;
    w.classKey = it->first;
    w.proc = c.wc.lpfnWndProc;
    w.classStyle = c.wc.style;
    w.background = c.wc.hbrBackground;
    w.style = dwStyle;

    LPCSTR menuName = c.menuIsId ? c.wc.lpszMenuName : c.menuName.empty() ? nullptr : c.menuName.c_str();
    const Driver& d = Drv();
    MenuBar* menu = menuName != nullptr ? px::CreateMenuBar(hInstance, menuName, hwnd) : nullptr;
    w.frame = d.createFrame(hwnd, dwStyle, menu, lpWindowName != nullptr ? lpWindowName : "");
    if (const px::IconImage* icon = px::IconImageOf(c.icon)) d.setFrameIcon(w.frame, *icon);

    // CW_USEDEFAULT as x leaves the position (and then y) to the window system.
    Size size{nWidth == CW_USEDEFAULT ? kDefaultWidth : std::max<int>(nWidth, 1),
              nHeight == CW_USEDEFAULT ? kDefaultHeight : std::max<int>(nHeight, 1)};
    w.placed = x != CW_USEDEFAULT;
    w.applying = true;
    if (w.placed)
        d.setFrameGeometry(w.frame, Rect{x, y, size.width, size.height});
    else
        d.resizeFrame(w.frame, size);
    w.applying = false;
    d.layOutFrame(w.frame);
    w.known = d.frameGeometry(w.frame);
    SyncSurface(w, false);

    CREATESTRUCT cs{lpParam, hInstance, hMenu, hWndParent, INT(size.height), INT(size.width),
                    INT(w.known.y), INT(w.known.x), LONG(dwStyle), lpWindowName, lpClassName, 0};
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
    if (w->frame) Drv().showFrame(w->frame, FrameShow::Hide);
    SendMessage(hWnd, WM_DESTROY, 0, 0);
    Forget(hWnd);
    return TRUE;
}

BOOL ShowWindow(HWND hWnd, INT nCmdShow) {
    Window* w = Find(hWnd);
    if (w == nullptr || !w->frame) return FALSE;
    const Driver& d = Drv();
    const bool wasVisible = d.frameVisible(w->frame);
    if (nCmdShow == SW_HIDE) {
        if (!wasVisible) return FALSE;
        SetPos(*w, w->known, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER, false, w->known);
        SendMessage(hWnd, WM_SHOWWINDOW, FALSE, 0);
        d.showFrame(w->frame, FrameShow::Hide);
        return TRUE;
    }
    if (!wasVisible) {
        SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
        SetPos(*w, w->known, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER, false, w->known);
    }
    if (nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_MINIMIZE) {
        if (!w->iconic) Minimize(*w);
        d.showFrame(w->frame, FrameShow::Minimized);
    } else if (w->iconic && (nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_RESTORE)) {
        Restore(*w);
        d.showFrame(w->frame, FrameShow::Normal);
    } else {
        d.showFrame(w->frame, FrameShow::Show);
    }
    if (!wasVisible) Invalidate(*w, w->surface.GetRect(), true);
    return wasVisible ? TRUE : FALSE;
}

void UpdateWindow(HWND hWnd) { PaintIfNeeded(hWnd); }

LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hWnd);
    switch (msg) {
        case WM_CLOSE: DestroyWindow(hWnd); return 0;
        case WM_ERASEBKGND: {
            if (w == nullptr || w->background == nullptr) return 0;
            Rect r = ClientRectOf(*w);
            px::gdi::FillRect(reinterpret_cast<HDC>(uintptr_t(wParam)), RECT{0, 0, INT(r.width), INT(r.height)},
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
            if (w != nullptr && w->frame) Drv().setFrameTitle(w->frame, text != nullptr ? text : "");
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
    Rect area = w->invalid.Bounds() & w->surface.GetRect();
    const bool erase = w->erase;
    w->invalid = Region();
    w->erase = false;
    HDC hdc = px::gdi::CreateDc(&w->surface, area);
    w->paintDcs.push_back(hdc);
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = hdc;
    lpPaint->rcPaint = RECT{INT(area.x), INT(area.y), INT(area.Right()), INT(area.Bottom())};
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
    if (w->frame) Drv().present(w->frame);
}

void ValidateRect(HWND hWnd, const RECT* lpRect) {
    Window* w = Find(hWnd);
    if (w == nullptr) return;
    if (lpRect == nullptr) {
        w->invalid = Region();
        w->erase = false;
    } else {
        w->invalid -= Rect::FromEdges(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
        if (w->invalid.IsEmpty()) w->erase = false;
    }
}

void InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    Window* w = Find(hWnd);
    if (w == nullptr) return;
    if (lpRect == nullptr)
        Invalidate(*w, w->surface.GetRect(), bErase != 0);
    else
        Invalidate(*w, Rect::FromEdges(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom), bErase != 0);
}

void GetWindowRect(HWND hWnd, RECT* lpRect) {
    Window* w = Find(hWnd);
    if (lpRect == nullptr) return;
    Rect r = w != nullptr ? w->known : Rect();
    *lpRect = RECT{INT(r.x), INT(r.y), INT(r.Right()), INT(r.Bottom())};
}

void GetClientRect(HWND hWnd, RECT* lpRect) {
    Window* w = Find(hWnd);
    if (lpRect == nullptr) return;
    Rect r = w != nullptr ? ClientRectOf(*w) : Rect();
    *lpRect = RECT{0, 0, INT(r.width), INT(r.height)};
}

BOOL MoveWindow(HWND hWnd, INT x, INT y, INT nWidth, INT nHeight, BOOL bRepaint) {
    WindowSystemMoved(hWnd);  // what the window system did comes first
    Window* w = Find(hWnd);
    if (w == nullptr) return FALSE;
    SetPos(*w, Rect{x, y, std::max<int>(nWidth, 1), std::max<int>(nHeight, 1)}, SWP_NOZORDER | SWP_NOACTIVATE,
           bRepaint != 0, w->known);
    return TRUE;
}

BOOL IsIconic(HWND hWnd) {
    Window* w = Find(hWnd);
    return w != nullptr && w->iconic ? TRUE : FALSE;
}

BOOL PxSetTip(HWND hWnd, LPCSTR lpszText, const RECT* lprcTip) {
    Window* w = Find(hWnd);
    if (w == nullptr || w->frame == nullptr) return FALSE;
    if (lpszText == nullptr || lprcTip == nullptr) {
        Drv().setTip(w->frame, "", 0, Rect{});
        return TRUE;
    }
    // Tips are in the system font, as the dialogs are.
    Drv().setTip(w->frame, lpszText, gdi::SystemFont().metrics.id,
                 Rect::FromEdges(lprcTip->left, lprcTip->top, lprcTip->right, lprcTip->bottom));
    return TRUE;
}

void SetWindowText(HWND hWnd, LPCSTR lpString) {
    LParamToken token(lpString);
    SendMessage(hWnd, WM_SETTEXT, 0, token.value());
}
