// The handle table.  Numbers run from 0x100 to 0xFFFF, so any handle fits
// a 16-bit WPARAM (WM_ERASEBKGND passes a DC), and are taken in turn, so a
// handle just freed is not handed out again at once.
#include "handles.h"

#include <unordered_map>

namespace px::handles {
namespace {

constexpr uintptr_t kFirst = 0x100, kLast = 0xFFFF;

struct Entry {
    Kind kind;
    void* object;
};

std::unordered_map<uintptr_t, Entry>& Table() {
    static std::unordered_map<uintptr_t, Entry> table;
    return table;
}

}  // namespace

uintptr_t Add(Kind kind, void* object) {
    static uintptr_t next = kFirst;
    auto& table = Table();
    if (table.size() > kLast - kFirst) return 0;
    while (table.count(next) != 0) next = next >= kLast ? kFirst : next + 1;
    uintptr_t h = next;
    next = next >= kLast ? kFirst : next + 1;
    table.emplace(h, Entry{kind, object});
    return h;
}

void Remove(uintptr_t handle) { Table().erase(handle); }

void* Get(uintptr_t handle, Kind kind) {
    auto it = Table().find(handle);
    return it == Table().end() || it->second.kind != kind ? nullptr : it->second.object;
}

Kind KindOf(uintptr_t handle) {
    auto it = Table().find(handle);
    return it == Table().end() ? Kind::None : it->second.kind;
}

}  // namespace px::handles
