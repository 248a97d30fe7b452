// MessageBox: the MB_ flags become the box's icon and buttons, its text is
// in the system font; the driver shows it and answers the ID of the button chosen.
#include "driver.h"
#include "gdi/gdi.h"
#include "listener.h"

INT MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    // A NULL caption means "Error" on Windows.
    px::MessageRequest box;
    box.owner = hWnd;
    box.text = lpText ? lpText : "";
    box.caption = lpCaption ? lpCaption : "Error";
    box.font = px::gdi::SystemFont().metrics.id;  // as Windows draws message boxes
    if (const px::Listener* listener = px::TheListener()) listener->messageBox(hWnd, box.text, box.caption, uType);
    switch (uType & 0xF0) {
        case MB_ICONHAND: box.icon = px::BoxIcon::Stop; break;
        case MB_ICONQUESTION: box.icon = px::BoxIcon::Question; break;
        case MB_ICONEXCLAMATION: box.icon = px::BoxIcon::Exclamation; break;
        case MB_ICONASTERISK: box.icon = px::BoxIcon::Information; break;
        default: break;
    }
    switch (uType & 0x0F) {
        case MB_OKCANCEL:
            box.buttons = {IDOK, IDCANCEL};
            box.escape = IDCANCEL;
            break;
        case MB_YESNO: box.buttons = {IDYES, IDNO}; break;
        default:
            box.buttons = {IDOK};
            box.escape = IDOK;
            break;
    }
    return px::Drv().messageBox(box);
}
