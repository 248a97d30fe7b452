// The settings file: one private profile file beside the executable, read at
// start-up and at window creation, written once when the window goes.
#include "settings.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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
// (paxmora) gets ".ini" appended.  It lives beside the executable when it is
// there or can be made there.  Otherwise (a system-wide install, a shared
// read-only directory) it is the user's own: $XDG_CONFIG_HOME/paxmora/ (by
// default ~/.config/paxmora/) with the same name.  A path that would not fit
// the 256-byte buffer is never cut: with no place left szIniPath stays
// empty, the defaults are used and nothing is saved.
static BOOL fIniOwnDir;  // szIniPath is in the user's configuration directory

// Whether the settings file can be used beside the executable.
static BOOL UsableBeside(LPCSTR szPath, INT nName) {
    struct stat st;
    if (stat(szPath, &st) == 0) return TRUE;
    char szDir[256];
    if (nName <= 1) {
        lstrcpy(szDir, nName == 1 ? "/" : ".");
    } else {
        memcpy(szDir, szPath, (size_t)(nName - 1));
        szDir[nName - 1] = '\0';
    }
    // With the user's own rights, as creating the file would need them.
    return faccessat(AT_FDCWD, szDir, W_OK | X_OK, AT_EACCESS) == 0;
}

// $XDG_CONFIG_HOME/paxmora/szName, or ~/.config/paxmora/szName; only an
// absolute directory counts.  FALSE when there is none or it does not fit.
static BOOL OwnIniPath(LPSTR szPath, LPCSTR szName) {
    const char* szBase = getenv("XDG_CONFIG_HOME");
    const char* szMore = "";
    if (szBase == NULL || szBase[0] != '/') {
        szBase = getenv("HOME");
        szMore = "/.config";
        if (szBase == NULL || szBase[0] != '/') return FALSE;
    }
    INT n = snprintf(szPath, 256, "%s%s/paxmora/%s", szBase, szMore, szName);
    return n > 0 && n < 256;
}

void SetIniPath(HINSTANCE hInst) {
    char szModule[4096];  // a whole Linux path, to find the name at its end
    char szName[258];     // the settings file's own name
    INT nLen = GetModuleFileName(hInst, szModule, sizeof szModule);
    INT nName = nLen;     // start of the last part of the path
    while (nName > 0 && szModule[nName - 1] != '/') nName--;

    szIniPath[0] = '\0';
    fIniOwnDir = FALSE;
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

    BOOL fFits = nName + lstrlen(szName) < (INT)sizeof szIniPath;
    if (fFits) {
        memcpy(szIniPath, szModule, (size_t)nName);
        lstrcpy(szIniPath + nName, szName);
        if (UsableBeside(szIniPath, nName)) return;
    }
    char szOwn[256];
    if (OwnIniPath(szOwn, szName)) {
        lstrcpy(szIniPath, szOwn);
        fIniOwnDir = TRUE;
    } else if (!fFits) {
        szIniPath[0] = '\0';
    }
}

// The user's configuration directory is made when the settings are first
// saved there, each missing level private to the user.
static void MakeOwnIniDir(void) {
    char szDir[256];
    lstrcpy(szDir, szIniPath);
    for (INT i = 1; szDir[i] != '\0'; i++) {
        if (szDir[i] != '/') continue;
        szDir[i] = '\0';
        mkdir(szDir, 0700);
        szDir[i] = '/';
    }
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

    if (fIniOwnDir) MakeOwnIniDir();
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
