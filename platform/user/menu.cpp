// Menus: the menu of a window, built by the driver from the menu resource,
// GetMenu and CheckMenuItem.
#include <algorithm>
#include <memory>
#include <vector>

#include "kernel/handles.h"
#include "resource.h"
#include "user.h"

namespace {

// Keeps a record for a window whose menu was built, tying together the owner, the driver's bar and
// a menu handle. CreateMenuBar adds the record, GetMenu searches by owner, and CheckMenuItem goes
// from the handle back to the record and its bar. ForgetMenu drops both handle and record.
struct MenuRecord {
    HWND owner;
    px::MenuBar* bar;
    HMENU handle = nullptr;
};

std::vector<std::unique_ptr<MenuRecord>>& Menus() {
    static std::vector<std::unique_ptr<MenuRecord>> menus;
    return menus;
}

}  // namespace

namespace px {

MenuBar* CreateMenuBar(HINSTANCE, LPCSTR menuName, HWND owner) {
    const rc::Menu* menu = rc::FindMenu(menuName);
    if (menu == nullptr) return nullptr;
    MenuBar* bar = Drv().createMenuBar(owner, *menu);
    ForgetMenu(owner);
    auto record = std::make_unique<MenuRecord>(MenuRecord{owner, bar});
    // The handle table holds the record's bare address, which stays put when the vector grows
    // because each record is its own heap object.
    record->handle = reinterpret_cast<HMENU>(handles::Add(handles::Kind::Menu, record.get()));
    Menus().push_back(std::move(record));
    return bar;
}

void ForgetMenu(HWND owner) {
    auto& menus = Menus();
    for (auto it = menus.begin(); it != menus.end();) {
        if ((*it)->owner == owner) {
            // The handle goes first: it points at the record that erase frees, and CheckMenuItem
            // could otherwise follow it into freed memory.
            handles::Remove(reinterpret_cast<uintptr_t>((*it)->handle));
            it = menus.erase(it);
        } else {
            ++it;
        }
    }
}

void MenuChosen(HWND owner, WORD id) { SendMessage(owner, WM_COMMAND, id, 0); }

}  // namespace px

HMENU GetMenu(HWND hWnd) {
    for (const auto& record : Menus())
        if (record->owner == hWnd && record->bar != nullptr) return record->handle;
    return nullptr;
}

// Returns the item's previous state, or -1 when there is no such item.
BOOL CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    auto* record = px::handles::Get<MenuRecord>(hMenu, px::handles::Kind::Menu);
    if (record == nullptr || record->bar == nullptr) return -1;
    return px::Drv().checkMenuItem(record->bar, uIDCheckItem, uCheck);
}
