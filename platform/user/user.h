// user.h - what the window core and the menus, resources and dialogs of
// user/ share.  Platform-internal.
#pragma once

#include "driver.h"
#include "win16.h"

namespace px {

// Builds the menu bar of window `owner` from the menu resource `menuName`
// (nullptr when there is none).  Choosing an item sends WM_COMMAND to owner.
MenuBar* CreateMenuBar(HINSTANCE hInstance, LPCSTR menuName, HWND owner);
// Forgets a window's menu when the window goes.
void ForgetMenu(HWND owner);

// The pictures of an icon, decoded once; nullptr for anything but an icon.
const IconImage* IconImageOf(HICON icon);

// Dialog base units: one dialog unit is x / 4 pixels across and y / 8
// pixels down.  These are the system font's, for dialogs without a FONT.
struct BaseUnits {
    int x, y;
};
BaseUnits DialogBaseUnits();

}  // namespace px
