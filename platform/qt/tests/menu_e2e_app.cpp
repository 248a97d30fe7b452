// A tiny program of the Win16 kind for the X11 menu check: one window with
// the test menu.  It prints every command it gets; command 301 opens the
// test dialog box, whose procedure ignores IDCANCEL, and then ends.  Commands
// 410 and 411 open the real file and colour dialogs (for trying them by hand).
#include <cstdio>

#include "win16.h"

namespace {

// Set at the start of WINMAIN, before the window exists, because WndProc needs it to find the
// dialog template.
HINSTANCE hInst;

void Say(const char* what, int value) {
    std::printf("%s %d\n", what, value);
    // Stdout into a pipe is block buffered, so without the flush a waiting reader would see
    // nothing until the program ends.
    std::fflush(stdout);
}

BOOL DlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        Say("dialog", 0);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    Say("dialog-command", wParam);
    // The cancel is printed but the box stays open. Any other id closes it and becomes DialogBox's
    // result: id 1 prints "dialog-command 1", then "dialog-result 1".
    if (wParam == IDCANCEL) return FALSE;
    EndDialog(hdlg, INT(wParam));
    return TRUE;
}

LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            Say("command", wParam);
            if (wParam == 301) {
                // DialogBox returns only once the box has ended, so this line follows all of the
                // dialog's own. Destroying the window then leads through WM_DESTROY to the end of
                // the message loop.
                Say("dialog-result", DialogBox(hInst, "TestDialog", hWnd, DlgProc));
                DestroyWindow(hWnd);
            } else if (wParam == 410) {
                static char file[256] = "record.txt";
                OPENFILENAME ofn{};
                ofn.lStructSize = 72;
                ofn.hwndOwner = hWnd;
                // Pairs of label and pattern, each closed by a NUL; the literal's own final NUL
                // makes the empty string that ends the list.
                ofn.lpstrFilter = "Records (*.txt)\0*.txt\0All (*.*)\0*.*\0";
                ofn.nFilterIndex = 1;
                ofn.lpstrFile = file;
                ofn.nMaxFile = sizeof file;
                ofn.lpstrTitle = "Choose a record";
                ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
                Say(GetOpenFileName(&ofn) ? file : "cancelled", 410);
            } else if (wParam == 411) {
                COLORREF custom[16];
                // Sixteen distinct reds, from 0 to 15 * 16 = 240, which still fits a BYTE.
                for (int i = 0; i < 16; ++i) custom[i] = RGB(BYTE(i * 16), 0, 0);
                CHOOSECOLOR cc{};
                cc.lStructSize = 32;
                cc.hwndOwner = hWnd;
                cc.rgbResult = RGB(0, 128, 0);
                cc.lpCustColors = custom;
                // Makes the dialog start from rgbResult; accepting that green unchanged prints
                // "colour 32768" (128 * 256).
                cc.Flags = CC_RGBINIT;
                Say(ChooseColor(&cc) ? "colour" : "cancelled", int(cc.rgbResult));
            }
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProc(hWnd, msg, wParam, lParam);
    }
}

}  // namespace

INT WINMAIN(HINSTANCE hInstance, HINSTANCE, LPSTR, INT nCmdShow) {
    hInst = hInstance;
    WNDCLASS wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(hInstance, "COIN");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszMenuName = "TestMenu";
    wc.lpszClassName = "PxMenuCheck";
    if (!RegisterClass(&wc)) return 1;
    HWND hWnd = CreateWindow("PxMenuCheck", "pxui-menu-check", 0x00CE0000, 20, 20, 267, 286, nullptr, nullptr,
                             hInstance, nullptr);
    if (!hWnd) return 1;
    ShowWindow(hWnd, nCmdShow);
    UpdateWindow(hWnd);
    // Printed only after the window has been created and shown, so a reader can wait for it before
    // sending input.
    Say("ready", 0);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The code given to PostQuitMessage, 0 here; a failed setup returns 1 above.
    return INT(msg.wParam);
}
