// A tiny program on the platform, for the X11 tests: one window that keeps
// its size once painted, and tells on stdout what happens to it.
#include <cstdio>

#include "win16.h"

namespace {

// Outer size, frame included: CreateWindow is given it, and WM_WINDOWPOSCHANGING compares against
// it.
const INT kWidth = 267, kHeight = 286;
bool sizeFixed = false;    // from the first paint on
bool sizeRefused = false;  // once another size was asked for: from then on every size change is refused

void Say(const char* what) {
    std::printf("%s\n", what);
    // Stdout into a pipe is normally buffered in blocks, so without the flush a reader waiting for
    // a line would not see it in time.
    std::fflush(stdout);
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CLOSE: Say("WM_CLOSE"); break;
        case WM_DESTROY:
            Say("WM_DESTROY");
            PostQuitMessage(0);
            return 0;
        case WM_WINDOWPOSCHANGING:
            if (sizeFixed) {
                auto* pos = static_cast<WINDOWPOS*>(LParamToPtr(lParam));
                // cx and cy mean nothing under SWP_NOSIZE, so a pure move is not taken for a
                // resize; a request for 400 x 380 sets the flag.
                if (!(pos->flags & SWP_NOSIZE) && (pos->cx != kWidth || pos->cy != kHeight))
                    sizeRefused = true;
                // Only the size is dropped; x and y still apply, so the window can be dragged.
                if (sizeRefused) pos->flags |= SWP_NOSIZE;
            }
            return 0;
        case WM_MOVE: {
            RECT r;
            // The outer corner in screen coordinates, where lParam would give the client area's.
            GetWindowRect(hwnd, &r);
            std::printf("WM_MOVE %d %d\n", r.left, r.top);
            std::fflush(stdout);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd, &ps);
            SelectObject(hdc, GetStockObject(BLACK_BRUSH));
            Rectangle(hdc, 10, 10, 50, 50);
            RECT r;
            GetWindowRect(hwnd, &r);
            MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            // The move above asks for a repaint; validating here keeps one paint from leading to
            // the next.
            ValidateRect(hwnd, nullptr);
            EndPaint(hwnd, &ps);
            if (!sizeFixed) Say("painted");
            // Set after MoveWindow, so the first paint's own move passes unchecked.
            sizeFixed = true;
            return 0;
        }
        default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

INT WINMAIN(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, INT nCmdShow) {
    std::printf("cmdline [%s]\n", lpCmdLine);
    WNDCLASS wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "PxProbe";
    if (!RegisterClass(&wc)) return 0;
    HWND hwnd = CreateWindow("PxProbe", "pxprobe", 0x00CE0000, 100, 120, kWidth, kHeight, nullptr, nullptr,
                             hInstance, nullptr);
    ShowWindow(hwnd, nCmdShow);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The value given to PostQuitMessage, 0 after a normal close.
    return INT(msg.wParam);
}
