// win16.h - the Windows 3.1 operations Paxmora calls, as our own platform
// layer offers them on Linux.  Written from the documented behaviour only.
//
// Widths follow Win16: int, UINT and WPARAM are 16 bits; LONG, LPARAM and
// COLORREF are 32 bits.  Text is CP932 (Shift-JIS) bytes throughout.
// Handles are small integer tokens dressed as distinct pointer types, so
// the compiler still tells a pen from a window.
#pragma once

#include <cstdint>
#include <cstdio>

#define FAR
#define NEAR
#define PASCAL
#define WINAPI
#define CALLBACK
#define EXPORT

// ---- basic types -----------------------------------------------------------
typedef int16_t INT;   // Win16 int
typedef uint16_t UINT;
typedef int16_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t WPARAM;
typedef int32_t LPARAM;
typedef int32_t LRESULT;
typedef uint32_t COLORREF;
typedef uint16_t ATOM;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;

#define TRUE 1
#define FALSE 0

// ---- handles ---------------------------------------------------------------
struct HWND__ {};
struct HINSTANCE__ {};
struct HMENU__ {};
struct HICON__ {};
struct HDC__ {};
struct HGDIOBJ__ {};
struct HPEN__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
typedef HWND__* HWND;
typedef HINSTANCE__* HINSTANCE;
typedef HMENU__* HMENU;
typedef HICON__* HICON;
typedef HICON__* HCURSOR;
typedef HDC__* HDC;
typedef HGDIOBJ__* HGDIOBJ;
typedef HPEN__* HPEN;
typedef HBRUSH__* HBRUSH;
typedef HFONT__* HFONT;

// A generic procedure address, as MakeProcInstance hands it out.
typedef void (*FARPROC)(void);
typedef LRESULT (*WNDPROCPTR)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// ---- small helpers -----------------------------------------------------------
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }
constexpr WORD LOWORD(DWORD v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return WORD(v >> 16); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return LPARAM(MAKELONG(lo, hi)); }
// Resource ids given as numbers travel in the pointer, as on Windows.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))

// A far pointer passed in an LPARAM (WM_CREATE, WM_WINDOWPOSCHANGING) is a
// token on this platform; this gives the pointer back while the message is
// being handled.
LPVOID LParamToPtr(LPARAM lParam);

// ---- records ---------------------------------------------------------------
struct RECT {
    INT left, top, right, bottom;
};
struct POINT {
    INT x, y;
};
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};
struct WNDCLASS {
    UINT style;
    WNDPROCPTR lpfnWndProc;
    INT cbClsExtra;
    INT cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    INT cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    INT x, y, cx, cy;
    UINT flags;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    INT lbHatch;
};
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    UINT nFileOffset;
    UINT nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    FARPROC lpfnHook;
    LPCSTR lpTemplateName;
};
struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    FARPROC lpfnHook;
    LPCSTR lpTemplateName;
};

// ---- constants ---------------------------------------------------------------
// messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
// The platform's own, below WM_USER: a watched file changed (PxWatchFile).
constexpr UINT WM_PXFILECHANGE = 0x03F0;

// window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_MODALFRAME = 0x00000080;
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr INT CW_USEDEFAULT = INT(-32768);  // 0x8000 as a 16-bit int

// static control styles
constexpr DWORD SS_LEFT = 0x00000000;
constexpr DWORD SS_ICON = 0x00000003;
constexpr DWORD SS_BLACKFRAME = 0x00000007;

// ShowWindow
constexpr INT SW_HIDE = 0;
constexpr INT SW_SHOWNORMAL = 1;
constexpr INT SW_SHOWMINIMIZED = 2;
constexpr INT SW_SHOW = 5;
constexpr INT SW_MINIMIZE = 6;
constexpr INT SW_RESTORE = 9;

// WINDOWPOS flags
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// dialog results and message boxes
constexpr INT IDOK = 1;
constexpr INT IDCANCEL = 2;
constexpr INT IDYES = 6;
constexpr INT IDNO = 7;
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;

// menus
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_BYPOSITION = 0x0400;

// GDI
constexpr INT PS_SOLID = 0;
constexpr UINT BS_SOLID = 0;
constexpr INT TRANSPARENT = 1;
constexpr INT OPAQUE = 2;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr INT WHITE_BRUSH = 0;
constexpr INT LTGRAY_BRUSH = 1;
constexpr INT GRAY_BRUSH = 2;
constexpr INT DKGRAY_BRUSH = 3;
constexpr INT BLACK_BRUSH = 4;
constexpr INT NULL_BRUSH = 5;
constexpr INT WHITE_PEN = 6;
constexpr INT BLACK_PEN = 7;
constexpr INT NULL_PEN = 8;
constexpr INT SYSTEM_FONT = 13;

// CreateFont
constexpr INT FW_NORMAL = 400;
constexpr INT FW_SEMIBOLD = 600;
constexpr INT FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_TT_ALWAYS = 32;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

// cursors
#define IDC_ARROW MAKEINTRESOURCE(32512)

// help
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;

// common dialogs
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;

// ---- the program's entry, called by the platform's main ------------------------
INT WINMAIN(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, INT nCmdShow);

// ---- window life -------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* lpWndClass);
HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, INT x, INT y, INT nWidth,
                  INT nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
BOOL DestroyWindow(HWND hWnd);
BOOL ShowWindow(HWND hWnd, INT nCmdShow);
void UpdateWindow(HWND hWnd);
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(INT nExitCode);
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- message loop ------------------------------------------------------------
BOOL GetMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL TranslateMessage(const MSG* lpMsg);
LONG DispatchMessage(const MSG* lpMsg);

// ---- painting ----------------------------------------------------------------
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
void ValidateRect(HWND hWnd, const RECT* lpRect);
void InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);

// ---- geometry ----------------------------------------------------------------
void GetWindowRect(HWND hWnd, RECT* lpRect);
void GetClientRect(HWND hWnd, RECT* lpRect);
BOOL MoveWindow(HWND hWnd, INT x, INT y, INT nWidth, INT nHeight, BOOL bRepaint);
BOOL IsIconic(HWND hWnd);

// ---- menu and title ------------------------------------------------------------
HMENU GetMenu(HWND hWnd);
BOOL CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
void SetWindowText(HWND hWnd, LPCSTR lpString);

// ---- resources -----------------------------------------------------------------
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
HGDIOBJ GetStockObject(INT fnObject);
INT DialogBox(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc);
void EndDialog(HWND hDlg, INT nResult);
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);

// ---- messages and help ----------------------------------------------------------
INT MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// WM_TIMER with nIDEvent every uElapse milliseconds until KillTimer; no
// timer procedure is called (lpTimerFunc is ignored).
UINT SetTimer(HWND hWnd, UINT nIDEvent, UINT uElapse, FARPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT nIDEvent);
BOOL WinHelp(HWND hWnd, LPCSTR lpHelpFile, UINT uCommand, DWORD dwData);

// ---- drawing -------------------------------------------------------------------
HPEN CreatePen(INT fnPenStyle, INT nWidth, COLORREF crColor);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lplb);
HFONT CreateFont(INT nHeight, INT nWidth, INT nEscapement, INT nOrientation, INT fnWeight, BYTE fdwItalic,
                 BYTE fdwUnderline, BYTE fdwStrikeOut, BYTE fdwCharSet, BYTE fdwOutputPrecision,
                 BYTE fdwClipPrecision, BYTE fdwQuality, BYTE fdwPitchAndFamily, LPCSTR lpszFace);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hgdiobj);
BOOL DeleteObject(HGDIOBJ hObject);
BOOL Rectangle(HDC hdc, INT nLeftRect, INT nTopRect, INT nRightRect, INT nBottomRect);
DWORD MoveTo(HDC hdc, INT x, INT y);
BOOL LineTo(HDC hdc, INT nXEnd, INT nYEnd);
BOOL TextOut(HDC hdc, INT nXStart, INT nYStart, LPCSTR lpString, INT cbString);
INT DrawText(HDC hDC, LPCSTR lpString, INT nCount, RECT* lpRect, UINT uFormat);
// Width (low word) and height (high word) of one line in the selected font.
DWORD GetTextExtent(HDC hdc, LPCSTR lpString, INT cbString);
COLORREF SetTextColor(HDC hdc, COLORREF crColor);
INT SetBkMode(HDC hdc, INT iBkMode);

// ---- settings (private profile files) ---------------------------------------------
INT GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                            INT nSize, LPCSTR lpFileName);
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// A call with all three of section, key and value NULL writes any cached
// changes of lpFileName to disk, as Windows does.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
// Not in Windows: the full path of the private profile file lpszFile (a bare
// name) of program lpszProgram.  Beside the executable where it is run from a
// place of its own and the file is there or can be made there; for an
// installed program (under /usr or /opt), or where nothing can be made
// beside it, the user's own $XDG_CONFIG_HOME/lpszProgram/lpszFile (by default
// ~/.config/...), whose directories are made, private to the user, when it is
// first written.  A name that is the executable itself is never used.  The
// length, or 0 with lpszPath empty when no path fits nSize bytes.
INT GetPrivateProfilePath(LPCSTR lpszProgram, LPCSTR lpszFile, LPSTR lpszPath, INT nSize);

// ---- files and paths -----------------------------------------------------------
INT GetModuleFileName(HINSTANCE hModule, LPSTR lpFilename, INT nSize);
// Not in Windows: fopen() for "r"/"rb" (reading) and "w"/"wb" (made or
// emptied for writing) that opens only a regular file and never waits; a
// directory, a pipe or a device gives NULL.  For writing, a symbolic link is
// followed only where the user owns it.
FILE* OpenRegularFile(LPCSTR lpszPath, LPCSTR lpszMode);
UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize);
LPSTR lstrcpy(LPSTR lpString1, LPCSTR lpString2);
LPSTR lstrcat(LPSTR lpString1, LPCSTR lpString2);
INT lstrlen(LPCSTR lpString);

// ---- reading a file on several threads ------------------------------------------
// ReadFileSlices reads fp's file from its start in up to MAXSLICES slices,
// each beginning just after a line feed (the first at the start), on up to
// 8 threads, each slice into a 64-byte-aligned block of its thread.  For
// each slice, on the thread reading it, lpfnSlice is called once with
// lpData NULL as the slice begins, then with its bytes block by block in
// file order; SLICEPAD bytes past each block's end may be read (their values
// mean nothing).  A FALSE from lpfnSlice ends the data at that block.
// nSlices 0 leaves the split to the file's size and the processors: one
// slice for a file of a few MB.  The reading stops at the end of the file,
// at a read error, after a bound well past the size the file had at the start
// (a file of the kernel's that never ends), or at once when the program is
// asked to end.  The result is how many slices from the first hold the data
// read, in order; the slices after them are to be left out.  It is -1 when
// the program was asked to end: what was read is then no whole file.  A stream with
// no descriptor or that cannot seek is read as one slice.  One call at a time.
constexpr INT MAXSLICES = 64;
constexpr DWORD SLICEPAD = 128;
typedef BOOL(CALLBACK* SLICEPROC)(INT iSlice, LPCSTR lpData, DWORD cb);
INT ReadFileSlices(FILE* fp, INT nSlices, DWORD cbBlock, SLICEPROC lpfnSlice);

// ---- common dialogs --------------------------------------------------------------
BOOL GetOpenFileName(OPENFILENAME* lpofn);
BOOL ChooseColor(CHOOSECOLOR* lpcc);

// ---- the platform's own additions ---------------------------------------------------
// The pointer's tip: lpszText is shown beside the pointer, in the system
// font, while it rests in lprcTip (client coordinates); NULL takes the tip
// away.  The client area's picture is not touched.
BOOL PxSetTip(HWND hWnd, LPCSTR lpszText, const RECT* lprcTip);
// WM_PXFILECHANGE is posted to hWnd whenever the file at lpszPath changes:
// written, emptied, replaced by a rename, removed, made again.  One file per
// window; another path replaces it, NULL stops.  Nothing is polled.
BOOL PxWatchFile(HWND hWnd, LPCSTR lpszPath);
// WM_TIMER with nIDEvent once, at the next local midnight by the wall clock
// (after a suspend too), or sooner when the system clock is set: the owner
// looks at the clock and sets it again.
BOOL PxSetMidnightTimer(HWND hWnd, UINT nIDEvent);
