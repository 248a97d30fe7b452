// resource.h - the compiled resources (the tables pxrc writes from a resource
// script) and how the platform finds them; the menu tables the driver reads
// are in records.h.  Platform-internal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records.h"
#include "win16.h"

namespace px::rc {

struct Control {
    const char* text;  // CP932 bytes; for an icon control, the icon's name
    int id;
    const char* className;  // "STATIC" or "BUTTON"
    uint32_t style;
    int x, y, cx, cy;  // dialog units
};

struct Dialog {
    const char* name;
    int number;
    uint32_t style;
    int x, y, cx, cy;  // dialog units
    const char* caption;
    int fontSize;  // 0: the system font
    const char* fontFace;
    const Control* controls;
    int count;
};

struct Icon {
    const char* name;
    int number;
    const unsigned char* data;  // the .ico file
    size_t size;
};

struct Script {
    const Menu* menus;
    int nMenus;
    const Dialog* dialogs;
    int nDialogs;
    const Icon* icons;
    int nIcons;
};

// The pictures of an .ico file whose pictures are all device-independent
// bitmaps (1, 4, 8, 24 or 32 bits a pixel, uncompressed), each shown through
// its AND mask.  False for anything else - a PNG picture, a damaged table -
// and the toolkit then reads the file itself.
bool DecodeIcon(const Icon& icon, std::vector<IconPicture>& pictures);

// Called by each compiled script as the program starts.
bool Register(const Script* script);
// Looked up as Windows does: names without regard to case, "#12" or
// MAKEINTRESOURCE(12) for numbered ones.  nullptr when there is none.
const Menu* FindMenu(LPCSTR name);
const Dialog* FindDialog(LPCSTR name);
const Icon* FindIcon(LPCSTR name);

}  // namespace px::rc
