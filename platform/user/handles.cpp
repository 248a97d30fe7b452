// The table from window handles to the widgets that show them.
#include <QPointer>
#include <QWidget>
#include <unordered_map>

#include "internal.h"

namespace px {
namespace {
std::unordered_map<HWND, QPointer<QWidget>>& Table() {
    static std::unordered_map<HWND, QPointer<QWidget>> table;
    return table;
}
}  // namespace

QWidget* WidgetOf(HWND hwnd) {
    auto it = Table().find(hwnd);
    return it == Table().end() ? nullptr : it->second.data();
}

void SetWidgetOf(HWND hwnd, QWidget* widget) {
    if (widget == nullptr)
        Table().erase(hwnd);
    else
        Table()[hwnd] = widget;
}

HWND NewHwnd() {
    static uintptr_t next = 0x100;
    return reinterpret_cast<HWND>(next++);
}

}  // namespace px
