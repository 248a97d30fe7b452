// PAXMORA.h - what the main module shares: the window's state, the dated
// title, the dialog wrappers and the two procedures.
#pragma once

#include "win16.h"

// ---- menu commands ---------------------------------------------------------
#define IDM_ABOUT 101
#define IDM_HELPINDEX 102
#define IDM_HELPHELP 103
#define IDM_OPEN 301
#define IDM_TITLEDATE 401
#define IDM_GCOLOR 410
#define IDM_ACOLOR 411
#define IDM_DCOLOR 412
#define IDM_LCOLOR 413
#define IDM_MCOLOR 414

// ---- timers of the live view (--watch) -----------------------------------------
#define IDT_READWAIT 1  // the second after a read of the record file
#define IDT_MIDNIGHT 2  // the day turns

// The client area always stays this size.
#define CLIENT_WIDTH 259
#define CLIENT_HEIGHT 236

// ---- menu, dialogs and dated title ----------------------------------------
extern char szWindowTitle[16];

void SetTitleBarText(HWND hWnd);
LPSTR get_open_file_name(HWND hwnd, LPCSTR filter);
void choose_color(HWND hWnd, COLORREF* color);
BOOL ABOUTPROC(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- main window -----------------------------------------------------------
extern char szClassNme[8];
extern char szCmdLine[32];
extern RECT rc;
extern INT nTitleBarSize;
extern INT nSideBarSize;
extern INT nWmCreate;
extern INT nSizeChange;
extern HINSTANCE hInst;
extern FARPROC fnAboutProc;
extern INT nTitleBarDate;
extern INT nLogSwitch;  // the report is asked for (-L, /L)
extern INT nWatch;      // the live view is asked for (--watch)

LRESULT WNDPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
