// The KERNEL string helpers.  They trust the caller's buffer, as on Windows;
// the program keeps every text inside its buffer.
#include <cstring>

#include "win16.h"

LPSTR lstrcpy(LPSTR lpString1, LPCSTR lpString2) { return std::strcpy(lpString1, lpString2); }

LPSTR lstrcat(LPSTR lpString1, LPCSTR lpString2) { return std::strcat(lpString1, lpString2); }

INT lstrlen(LPCSTR lpString) {
    if (lpString == nullptr) return 0;
    return static_cast<INT>(std::strlen(lpString));
}
