// The settings file: one private profile file, read at start-up and at
// window creation, written once when the window goes.
#include "settings.h"

#include <cstdio>
#include <cstring>

char szIniPath[256];
COLORREF gclr = RGB(0, 128, 0);
COLORREF aclr = RGB(0, 0, 0);
COLORREF dclr = RGB(0, 0, 0);
COLORREF lclr = RGB(0, 0, 0);
COLORREF mclr = RGB(0, 0, 0);

static const char szWindow[] = "Window";
static const char szPathSection[] = "Path";

COLORREF* const pclrColor[5] = {&gclr, &aclr, &dclr, &lclr, &mclr};

// Their keys, each as R, G, B.
static const char* const szColorKey[5][3] = {
    {"GColorR", "GColorG", "GColorB"}, {"AColorR", "AColorG", "AColorB"}, {"DColorR", "DColorG", "DColorB"},
    {"LColorR", "LColorG", "LColorB"}, {"MColorR", "MColorG", "MColorB"},
};
static const BYTE nColorDefault[5][3] = {{0, 128, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

// The settings file is named after the executable: a name ending in a dot and
// three characters (PAXMORA.EXE) gets "INI" for those three, any other name
// (paxmora) gets ".ini" appended.  Where it lives (beside the executable, or
// the user's own configuration directory) is the profile files' rule.  A
// path that would not fit the 256-byte buffer is never cut: with no place
// left szIniPath stays empty, the defaults are used and nothing is saved.
void SetIniPath(HINSTANCE hInst) {
    char szModule[4096];  // a whole Linux path, to find the name at its end
    char szName[258];     // the settings file's own name
    INT nLen = GetModuleFileName(hInst, szModule, sizeof szModule);
    INT nName = nLen;     // start of the last part of the path
    while (nName > 0 && szModule[nName - 1] != '/') nName--;

    szIniPath[0] = '\0';
    // No name, or a module path cut by the buffer: no settings file.
    if (nLen <= nName || nLen >= (INT)sizeof szModule - 1 || nLen - nName > 255) return;
    lstrcpy(szName, szModule + nName);
    INT nNameLen = nLen - nName;
    if (nNameLen >= 4 && szName[nNameLen - 4] == '.') {
        lstrcpy(szName + nNameLen - 3, "INI");
    } else {
        if (nNameLen + 4 >= (INT)sizeof szName) return;
        lstrcat(szName, ".ini");
    }
    GetPrivateProfilePath("paxmora", szName, szIniPath, sizeof szIniPath);
}

// 32768 does not fit a 16-bit int: it travels as 0x8000 and comes back as
// the same bits, the system's default window position.
INT GetIniWindowX(void) { return (INT)GetPrivateProfileInt(szWindow, "X", (INT)0x8000, szIniPath); }

INT GetIniWindowY(void) { return (INT)GetPrivateProfileInt(szWindow, "Y", (INT)0x8000, szIniPath); }

void GetIniZovLogPath(LPSTR szPath) { GetPrivateProfileString(szPathSection, "ZovLogPath", "ERROR", szPath, 256, szIniPath); }

INT GetIniTitleBarDate(void) { return (INT)GetPrivateProfileInt(szWindow, "TitleBarDate", 1, szIniPath); }

// Each part counts with its low 8 bits only: a stored 300 reads as 44.
void GetIniColors(void) {
    for (INT i = 0; i < 5; i++) {
        BYTE nPart[3];
        for (INT j = 0; j < 3; j++)
            nPart[j] = (BYTE)GetPrivateProfileInt(szWindow, szColorKey[i][j], nColorDefault[i][j], szIniPath);
        *pclrColor[i] = RGB(nPart[0], nPart[1], nPart[2]);
    }
}

static void PutIniInt(LPCSTR szSection, LPCSTR szKey, INT nValue) {
    char szValue[8];  // "-32768" and the NUL
    snprintf(szValue, sizeof szValue, "%d", (int)nValue);
    WritePrivateProfileString(szSection, szKey, szValue, szIniPath);
}

// Whether the reader would give a value back changed: it trims blanks at
// either end and takes off one pair of matching quotes.
static BOOL NeedsQuotes(LPCSTR szValue) {
    static const char szBlanks[] = " \t\v\f\r";
    INT nLen = lstrlen(szValue);
    if (nLen == 0) return FALSE;
    if (strchr(szBlanks, szValue[0]) || strchr(szBlanks, szValue[nLen - 1])) return TRUE;
    return nLen >= 2 && (szValue[0] == '"' || szValue[0] == '\'') && szValue[nLen - 1] == szValue[0];
}

void PutIniSettings(INT nX, INT nY, LPCSTR szPath, INT nTitleBarDate) {
    char szQuoted[256 + 2];  // a path of up to 255 bytes in double quotes

    PutIniInt(szWindow, "X", nX);
    PutIniInt(szWindow, "Y", nY);
    // Such a path is stored in double quotes, so the next start reads it
    // exactly; every other path is stored as it is.
    if (NeedsQuotes(szPath) && lstrlen(szPath) < 256) {
        snprintf(szQuoted, sizeof szQuoted, "\"%s\"", szPath);
        szPath = szQuoted;
    }
    WritePrivateProfileString(szPathSection, "ZovLogPath", szPath, szIniPath);
    PutIniInt(szWindow, "TitleBarDate", nTitleBarDate);
    for (INT i = 0; i < 5; i++) {
        PutIniInt(szWindow, szColorKey[i][0], GetRValue(*pclrColor[i]));
        PutIniInt(szWindow, szColorKey[i][1], GetGValue(*pclrColor[i]));
        PutIniInt(szWindow, szColorKey[i][2], GetBValue(*pclrColor[i]));
    }
    // The 19 keys reach the disk together, in one replacement of the file.
    WritePrivateProfileString(NULL, NULL, NULL, szIniPath);
}
