// DialogBox and EndDialog: the template is looked up here, the dialog is
// run by the driver under a handle of its own.
#include "driver.h"
#include "kernel/handles.h"
#include "resource.h"

using px::handles::Kind;

INT DialogBox(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc) {
    const px::rc::Dialog* t = px::rc::FindDialog(lpTemplate);
    HWND hdlg = nullptr;
    if (t != nullptr && lpDialogFunc != nullptr) hdlg = reinterpret_cast<HWND>(px::handles::Add(Kind::Dialog, nullptr));
    INT result = px::Drv().dialogBox(hInstance, lpTemplate, hdlg != nullptr ? t : nullptr, hWndParent, lpDialogFunc, hdlg);
    if (hdlg != nullptr) px::handles::Remove(reinterpret_cast<uintptr_t>(hdlg));
    return result;
}

void EndDialog(HWND hDlg, INT nResult) {
    if (px::handles::KindOf(hDlg) == Kind::Dialog) px::Drv().endDialog(hDlg, nResult);
}
