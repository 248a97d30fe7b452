// settings.h - the settings file beside the executable: its path, every key
// with its default, and the colours.
#pragma once

#include "win16.h"

extern char szIniPath[256];                    // full path of the settings file
extern COLORREF gclr, aclr, dclr, lclr, mclr;  // bars; average, today, last month, this month
// The five colours in that order: as the keys are read and written, and as
// the colour commands choose them.
extern COLORREF* const pclrColor[5];

void SetIniPath(HINSTANCE hInst);   // from the module file name, before the window exists
INT GetIniWindowX(void);            // "Window" "X", default 32768 (0x8000, the default position)
INT GetIniWindowY(void);            // "Window" "Y", default 32768
void GetIniZovLogPath(LPSTR szPath);  // "Path" "ZovLogPath" into 256 bytes, default "ERROR"
INT GetIniTitleBarDate(void);       // "Window" "TitleBarDate", default 1
void GetIniColors(void);            // the colour keys G, A, D, L, M (each R, G, B) into gclr..mclr
// All 19 keys at window destruction, then one write of the file to disk.
void PutIniSettings(INT nX, INT nY, LPCSTR szPath, INT nTitleBarDate);
