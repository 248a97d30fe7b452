// Menus built from the menu resources.  (Placeholder until the resource
// group lands: no menu bar, no icon.)
#include <QIcon>
#include <QMenuBar>

#include "internal.h"

namespace px {
QMenuBar* CreateMenuBar(HINSTANCE, LPCSTR, HWND) { return nullptr; }
void ForgetMenu(HWND) {}
QIcon IconOf(HICON) { return QIcon(); }
}  // namespace px
