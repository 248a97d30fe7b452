// PAXMORA.cpp - the main module: window class, main window, menu commands,
// the About box, the file and colour dialogs and the dated title.
#include "PAXMORA.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "charge/charge.h"
#include "display/display.h"
#include "settings/settings.h"

// ---- menu, dialogs and dated title ----------------------------------------
char szWindowTitle[16];

// The last chosen file; offered again the next time the dialog opens.
static char buf[256];

static const char szFilter[] = "料金ファイル(*.*)\0*.*\0";

void SetTitleBarText(HWND hWnd) {
    PxSetTime();
    // "Paxmora - 12/31" is the longest title and fits the 16 bytes.
    snprintf(szWindowTitle, sizeof(szWindowTitle), "Paxmora - %u/%02u", (unsigned)(Time->tm_mon + 1) % 100u,
             (unsigned)Time->tm_mday % 100u);
    SetWindowText(hWnd, szWindowTitle);
}

LPSTR get_open_file_name(HWND hwnd, LPCSTR filter) {
    OPENFILENAME ofn;

    memset(&ofn, 0, sizeof(ofn));
    // Our record is larger than the 16-bit one, so its own size is given.
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hwnd;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buf;
    ofn.nMaxFile = sizeof(buf);
    ofn.lpstrTitle = "料金記録ファイル選択";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;

    if (GetOpenFileName(&ofn)) return buf;
    return NULL;
}

void choose_color(HWND hWnd, COLORREF* color) {
    COLORREF clrCustom[16];
    CHOOSECOLOR cc;
    INT i;

    // The custom row starts white every time; it is not remembered.
    for (i = 0; i < 16; i++) clrCustom[i] = RGB(255, 255, 255);

    memset(&cc, 0, sizeof(cc));
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = hWnd;
    cc.rgbResult = *color;
    cc.lpCustColors = clrCustom;
    cc.Flags = CC_RGBINIT;

    if (ChooseColor(&cc)) *color = cc.rgbResult;
}

BOOL ABOUTPROC(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (msg) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            // Only OK (or Enter) closes the box; Escape and Close leave it open.
            if (wParam == IDOK) {
                EndDialog(hdlg, 1);
                return TRUE;
            }
            break;
    }
    return FALSE;
}

// ---- main window -----------------------------------------------------------
char szClassNme[8] = "Paxmora";
char szCmdLine[32];
RECT rc;
INT nTitleBarSize;
INT nSideBarSize;
INT nWmCreate = 1;
INT nSizeChange = 1;
HINSTANCE hInst;
FARPROC fnAboutProc;
INT nTitleBarDate = 1;
INT nLogSwitch;
INT nWatch;

// The live view (--watch): a change of the record file is read at once,
// further ones at most once a second; the date rolls over at midnight.
static INT nReadWait;   // a read was made less than a second ago
static INT nReadAgain;  // and the file has changed since
// Where the pointer was last seen over the client area, for the tip.
static INT nTipSeen;
static INT nTipX, nTipY;

// "-L" or "/L" in either case asks for the report.
static BOOL IsLogSwitch(LPCSTR szArg) {
    return (szArg[0] == '-' || szArg[0] == '/') && (szArg[1] == 'L' || szArg[1] == 'l') && szArg[2] == '\0';
}

// The command line holds "-L" (or "/L") and "--watch", each at most once,
// one space apart in either order.  Any other word asks for neither.
static void ReadCmdLine(void) {
    char szLine[32];
    LPSTR lpWord;
    INT nLog = 0, nLive = 0;

    nLogSwitch = nWatch = 0;
    lstrcpy(szLine, szCmdLine);
    for (lpWord = strtok(szLine, " "); lpWord != NULL; lpWord = strtok(NULL, " ")) {
        if (IsLogSwitch(lpWord) && !nLog)
            nLog = 1;
        else if (strcmp(lpWord, "--watch") == 0 && !nLive)
            nLive = 1;
        else
            return;
    }
    nLogSwitch = nLog;
    nWatch = nLive;
}

// Reads the record file into the totals; one that cannot be opened leaves
// them 0 after the program's one message.
static void LoadCharges(HWND hWnd) {
    if (!GetCharge()) MessageBox(hWnd, "料金記録ファイルが開けません", "Paxmora", MB_OK | MB_ICONEXCLAMATION);
}

// Puts the window back at its fixed size at the remembered position.
static void FixWindowSize(HWND hWnd) {
    MoveWindow(hWnd, rc.left, rc.top, nSideBarSize + CLIENT_WIDTH, nTitleBarSize + CLIENT_HEIGHT, TRUE);
}

static void OnCreate(HWND hWnd, LPARAM lParam) {
    CREATESTRUCT* lpcs = (CREATESTRUCT*)LParamToPtr(lParam);
    RECT rcClient;
    LPSTR lpPath;

    PxSetTime();

    hInst = lpcs->hInstance;
    fnAboutProc = MakeProcInstance((FARPROC)ABOUTPROC, hInst);

    GetIniZovLogPath(szZovLogPath);
    if (strcmp(szZovLogPath, "ERROR") == 0) {
        lpPath = get_open_file_name(hWnd, szFilter);
        if (lpPath != NULL) lstrcpy(szZovLogPath, lpPath);
    }
    LoadCharges(hWnd);

    if (nLogSwitch) PutLog();

    nTitleBarDate = GetIniTitleBarDate();
    if (nTitleBarDate) {
        SetTitleBarText(hWnd);
        CheckMenuItem(GetMenu(hWnd), IDM_TITLEDATE, MF_CHECKED);
    }

    GetIniColors();

    GetWindowRect(hWnd, &rc);
    GetClientRect(hWnd, &rcClient);
    nTitleBarSize = (INT)((rc.bottom - rc.top) - (rcClient.bottom - rcClient.top));
    nSideBarSize = (INT)((rc.right - rc.left) - (rcClient.right - rcClient.left));
    FixWindowSize(hWnd);

    if (nWatch) {
        PxWatchFile(hWnd, szZovLogPath);
        PxSetMidnightTimer(hWnd, IDT_MIDNIGHT);
    }

    nSizeChange = 0;
    nWmCreate = 0;
}

static void OnPaint(HWND hWnd) {
    PAINTSTRUCT ps;
    HDC hdc;

    hdc = BeginPaint(hWnd, &ps);
    DrawGraph(hdc);
    FixWindowSize(hWnd);
    nSizeChange = 0;
    ValidateRect(hWnd, NULL);
    EndPaint(hWnd, &ps);
}

// The tip under the pointer: the day's date and sum over its place in the
// graph ("12/06  1130 円"), nothing elsewhere.
static void ShowDayTip(HWND hWnd, INT x, INT y) {
    char szTip[32];
    RECT rcDay;
    INT i;

    i = GetDayAt(x, y, &rcDay);
    if (i < 0) {
        PxSetTip(hWnd, NULL, NULL);
        return;
    }
    snprintf(szTip, sizeof(szTip), "%.2s/%.2s  %ld 円", szDate[i] + 3, szDate[i] + 6, (long)lDayCharge[i]);
    PxSetTip(hWnd, szTip, &rcDay);
}

// New figures are painted, and a tip on show follows them.
static void ShowNewFigures(HWND hWnd) {
    InvalidateRect(hWnd, NULL, TRUE);
    if (nTipSeen) ShowDayTip(hWnd, (INT)nTipX, (INT)nTipY);
}

// The record file has changed: read now, unless a read was made less than
// a second ago; then once that second is over.
static void OnFileChange(HWND hWnd) {
    if (nReadWait) {
        nReadAgain = 1;
        return;
    }
    nReadAgain = 0;
    nReadWait = 1;
    SetTimer(hWnd, IDT_READWAIT, 1000, NULL);
    if (GetChargeAgain()) ShowNewFigures(hWnd);
}

// Midnight, or the clock was set: on another day the day keys, the totals
// and the title date move to it.  A file missing then gives zero totals,
// without the message.
static void OnMidnight(HWND hWnd) {
    char szKeys[30][10];

    PxSetTime();
    GetDateStr(szKeys);
    if (strcmp(szKeys[29], szToday) != 0) {
        GetCharge();
        if (nTitleBarDate) SetTitleBarText(hWnd);
        ShowNewFigures(hWnd);
    }
    PxSetMidnightTimer(hWnd, IDT_MIDNIGHT);
}

static void OnTimer(HWND hWnd, WPARAM wParam) {
    switch (wParam) {
        case IDT_READWAIT:
            KillTimer(hWnd, IDT_READWAIT);
            nReadWait = 0;
            if (nReadAgain) OnFileChange(hWnd);
            break;
        case IDT_MIDNIGHT:
            OnMidnight(hWnd);
            break;
    }
}

static void OnCommand(HWND hWnd, WPARAM wParam) {
    char szHelpPath[256];
    UINT nLen;
    LPSTR lpPath;

    switch (wParam) {
        case IDM_ABOUT:
            DialogBox(hInst, "DIALOG_A", hWnd, (DLGPROC)fnAboutProc);
            InvalidateRect(hWnd, NULL, FALSE);
            UpdateWindow(hWnd);
            break;
        case IDM_HELPINDEX:
            WinHelp(hWnd, "PAXMORA.HLP", HELP_INDEX, 0);
            break;
        case IDM_HELPHELP:
            // A Windows directory too long for the buffer with the name after
            // it is never cut: the bare name goes to the help system, which
            // looks for it in the Windows directory itself.
            nLen = GetWindowsDirectory(szHelpPath, sizeof(szHelpPath));
            if (nLen == 0 || nLen + sizeof("\\WINHELP.HLP") > sizeof(szHelpPath))
                lstrcpy(szHelpPath, "WINHELP.HLP");
            else
                lstrcat(szHelpPath, "\\WINHELP.HLP");
            WinHelp(hWnd, szHelpPath, HELP_INDEX, 0);
            break;
        case IDM_OPEN:
            lpPath = get_open_file_name(hWnd, szFilter);
            if (lpPath != NULL && lpPath[0] != '\0') {
                lstrcpy(szZovLogPath, lpPath);
                LoadCharges(hWnd);
                InvalidateRect(hWnd, NULL, TRUE);
                if (nWatch) PxWatchFile(hWnd, szZovLogPath);
            }
            break;
        case IDM_TITLEDATE:
            if (nTitleBarDate) {
                nTitleBarDate = 0;
                lstrcpy(szWindowTitle, "Paxmora");
                SetWindowText(hWnd, szWindowTitle);
            } else {
                nTitleBarDate = 1;
                SetTitleBarText(hWnd);
            }
            CheckMenuItem(GetMenu(hWnd), IDM_TITLEDATE, nTitleBarDate ? MF_CHECKED : MF_UNCHECKED);
            break;
        case IDM_GCOLOR:
        case IDM_ACOLOR:
        case IDM_DCOLOR:
        case IDM_LCOLOR:
        case IDM_MCOLOR:
            // A cancelled dialog still repaints.
            choose_color(hWnd, pclrColor[wParam - IDM_GCOLOR]);
            InvalidateRect(hWnd, NULL, TRUE);
            break;
    }
}

LRESULT WNDPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            OnCreate(hWnd, lParam);
            return 0;
        case WM_PAINT:
            OnPaint(hWnd);
            return 0;
        case WM_MOVE:
            if (!IsIconic(hWnd)) GetWindowRect(hWnd, &rc);
            return 0;
        case WM_WINDOWPOSCHANGING:
            if (IsIconic(hWnd)) nSizeChange = 1;
            // Outside creation and the first paint after a minimize, the size stays.
            if (nSizeChange == 0 && nWmCreate == 0) ((WINDOWPOS*)LParamToPtr(lParam))->flags |= SWP_NOSIZE;
            return 0;
        case WM_DESTROY:
            PutIniSettings(rc.left, rc.top, szZovLogPath, nTitleBarDate);
            PostQuitMessage(0);
            return 0;
        case WM_COMMAND:
            OnCommand(hWnd, wParam);
            return 0;
        case WM_MOUSEMOVE:
            nTipSeen = 1;
            nTipX = (INT)LOWORD(lParam);
            nTipY = (INT)HIWORD(lParam);
            ShowDayTip(hWnd, nTipX, nTipY);
            return 0;
        case WM_PXFILECHANGE:
            OnFileChange(hWnd);
            return 0;
        case WM_TIMER:
            OnTimer(hWnd, wParam);
            return 0;
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

INT WINMAIN(HINSTANCE hInstance, HINSTANCE hPreInst, LPSTR lpCmdLine, INT nCmdShow) {
    WNDCLASS wc;
    HWND hWnd;
    MSG msg;

    if (!hPreInst) {
        memset(&wc, 0, sizeof(wc));
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = WNDPROC;
        wc.cbClsExtra = 0;
        wc.cbWndExtra = 0;
        wc.hInstance = hInstance;
        wc.hIcon = LoadIcon(hInstance, "ICON1");
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
        wc.lpszMenuName = "Menu1";
        wc.lpszClassName = szClassNme;
        if (!RegisterClass(&wc)) return 0;
    }

    // A longer command line is cut; it could never be "-L" or "/L" anyway.
    strncpy(szCmdLine, lpCmdLine != NULL ? lpCmdLine : "", sizeof(szCmdLine) - 1);
    szCmdLine[sizeof(szCmdLine) - 1] = '\0';
    ReadCmdLine();

    SetIniPath(hInstance);

    hWnd = CreateWindow(szClassNme, "Paxmora", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
                        GetIniWindowX(), GetIniWindowY(), 267, 286, NULL, NULL, hInstance, NULL);
    // Without a window nothing could ever end the message loop.
    if (hWnd == NULL) {
        fprintf(stderr, "paxmora: the main window could not be created\n");
        return 1;
    }

    ShowWindow(hWnd, nCmdShow);
    UpdateWindow(hWnd);

    while (GetMessage(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (INT)msg.wParam;
}
