// ui_internal.h - what the menus and dialogs share with each other and with
// their tests.  Platform-internal.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

#include "win16.h"

namespace px {

// A menu caption from the resource as the toolkit shows it: the dual
// access-key form "text(\x1E" L "\x1F" kana ")" becomes "text(&L)".
QString MenuText(std::string_view cp932);

// Dialog base units: one dialog unit is x / 4 pixels across and y / 8
// pixels down.  Dialogs without a font of their own use the system font.
struct BaseUnits {
    int x, y;
};
QFont DialogFont();
BaseUnits DialogBaseUnits();
// For a dialog with a FONT of its own: its average letter width and height.
BaseUnits BaseUnitsOf(const QFont& font, int height);

}  // namespace px
