// MessageBox: shown and answered by the driver.
#include "driver.h"

INT MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    // A NULL caption means "Error" on Windows.
    return px::Drv().messageBox(hWnd, lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType);
}
