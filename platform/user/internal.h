// internal.h - what the platform's own sources share.  Not for the program.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "win16.h"

class QIcon;
class QMenuBar;
class QTranslator;
class QWidget;

namespace px {

// CP932 <-> Unicode, only at the toolkit boundary (iconv "CP932").  Bytes that
// do not convert become U+FFFD; characters with no CP932 form become '?'.
QString FromCp932(std::string_view bytes);
std::string ToCp932(const QString& text);

// The top-level widget that shows a window, or nullptr.  The window core
// keeps this table up to date as windows come and go.
QWidget* WidgetOf(HWND hwnd);
void SetWidgetOf(HWND hwnd, QWidget* widget);

// A fresh window handle; windows and dialog boxes share one handle space.
HWND NewHwnd();

// ---- given by the dialogs group (ui.cmake), used by the window core ----
// Builds the menu bar of window `owner` from the menu resource `menuName`
// (nullptr when there is none).  Choosing an item sends WM_COMMAND to owner.
QMenuBar* CreateMenuBar(HINSTANCE hInstance, LPCSTR menuName, HWND owner);
// Forgets a window's menu when the window goes.
void ForgetMenu(HWND owner);
// The picture of an icon handle from LoadIcon (a null icon for nullptr).
QIcon IconOf(HICON icon);
// Loads the toolkit's Japanese texts for the file and colour dialogs; false
// when the system has none (they then stay English).
bool LoadToolkitTexts(QTranslator& texts);

}  // namespace px
