// listener.h - for a listener that keeps a record of what the layer was
// asked to show: the test interface sets one, the program never does.
#pragma once

#include "records.h"

namespace px {

struct TextNote {  // one TextOut or DrawText
    bool drawText;
    INT x, y;
    RECT rect;
    UINT format;
    std::string_view text;
    COLORREF color;
    INT fontHeight;
};

struct Listener {
    void (*text)(const TextNote& note);
    void (*help)(HWND owner, std::string_view file, UINT command, DWORD data);
    void (*messageBox)(HWND owner, std::string_view text, std::string_view caption, UINT type);
    void (*dialog)(LPCSTR name, HWND parent, INT result);  // as DialogBox returns
};

// nullptr while nobody listens.
const Listener* TheListener();
void SetListener(const Listener* listener);

}  // namespace px
