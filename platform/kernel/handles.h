// handles.h - the one handle table: every window, dialog, device context,
// pen, brush, font, icon, cursor, menu and LPARAM token is a 16-bit number
// here with its kind.  A handle of one kind asked for as another is refused.
#pragma once

#include <cstdint>

namespace px::handles {

enum class Kind : uint8_t { None, Window, Dialog, Dc, Pen, Brush, Font, Icon, Cursor, Menu, Token };

// A new handle for `object` (owned by the caller); 0 when the table is full.
uintptr_t Add(Kind kind, void* object);
void Remove(uintptr_t handle);
// The object of a live handle of that kind, else nullptr.
void* Get(uintptr_t handle, Kind kind);
Kind KindOf(uintptr_t handle);

template <class T>
T* Get(const void* handle, Kind kind) {
    return static_cast<T*>(Get(reinterpret_cast<uintptr_t>(handle), kind));
}
inline Kind KindOf(const void* handle) { return KindOf(reinterpret_cast<uintptr_t>(handle)); }

}  // namespace px::handles
