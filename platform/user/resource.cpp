// Resource lookup, LoadIcon and LoadCursor.
#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "driver.h"
#include "kernel/handles.h"
#include "kernel/text.h"
#include "resource.h"

namespace px::rc {
namespace {

std::vector<const Script*>& Scripts() {
    static std::vector<const Script*> scripts;
    return scripts;
}

bool IsNumber(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// The number a name stands for ("#12" or MAKEINTRESOURCE(12)), or -1.
int NumberOf(LPCSTR name) {
    if (IsNumber(name)) return int(reinterpret_cast<uintptr_t>(name));
    if (name[0] != '#' || name[1] == '\0') return -1;
    int n = 0;
    for (const char* p = name + 1; *p; ++p) {
        if (*p < '0' || *p > '9' || n > 65535) return -1;
        n = n * 10 + (*p - '0');
    }
    return n <= 65535 ? n : -1;
}

template <class T>
const T* Find(LPCSTR name, const T* Script::*list, int Script::*count) {
    if (name == nullptr) return nullptr;
    int number = NumberOf(name);
    for (const Script* s : Scripts())
        for (int i = 0; i < s->*count; ++i) {
            const T& r = (s->*list)[i];
            if (number >= 0 ? r.number == number : (r.number < 0 && SameAsciiName(r.name, name))) return &r;
        }
    return nullptr;
}

}  // namespace

bool Register(const Script* script) {
    Scripts().push_back(script);
    return true;
}
const Menu* FindMenu(LPCSTR name) { return Find(name, &Script::menus, &Script::nMenus); }
const Dialog* FindDialog(LPCSTR name) { return Find(name, &Script::dialogs, &Script::nDialogs); }
const Icon* FindIcon(LPCSTR name) { return Find(name, &Script::icons, &Script::nIcons); }

}  // namespace px::rc

// An icon handle names its resource; each resource gets one handle.
HICON LoadIcon(HINSTANCE, LPCSTR lpIconName) {
    const px::rc::Icon* r = px::rc::FindIcon(lpIconName);
    if (r == nullptr) return nullptr;
    static std::vector<std::pair<const px::rc::Icon*, HICON>> loaded;
    for (const auto& [resource, handle] : loaded)
        if (resource == r) return handle;
    auto icon = reinterpret_cast<HICON>(
        px::handles::Add(px::handles::Kind::Icon, const_cast<px::rc::Icon*>(r)));
    if (icon != nullptr) loaded.emplace_back(r, icon);
    return icon;
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR lpCursorName) {
    // Only the system cursors exist, one handle each; the window shows the arrow.
    uintptr_t id = reinterpret_cast<uintptr_t>(lpCursorName);
    if (id == 0 || id > 0xFFFF) return nullptr;
    static std::vector<std::pair<uintptr_t, HCURSOR>> loaded;
    for (const auto& [number, handle] : loaded)
        if (number == id) return handle;
    auto cursor = reinterpret_cast<HCURSOR>(px::handles::Add(px::handles::Kind::Cursor, nullptr));
    if (cursor != nullptr) loaded.emplace_back(id, cursor);
    return cursor;
}

namespace px {
const rc::Icon* IconResource(HICON icon) { return handles::Get<const rc::Icon>(icon, handles::Kind::Icon); }
}  // namespace px
