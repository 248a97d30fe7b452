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

// The system font dialogs are laid out with, and its base units: one dialog
// unit is baseX / 4 pixels across and baseY / 8 pixels down.
QFont DialogFont();
struct BaseUnits {
    int x, y;
};
BaseUnits DialogBaseUnits(const QFont& font);

}  // namespace px
