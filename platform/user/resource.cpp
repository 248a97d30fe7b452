// Resource lookup, LoadIcon and LoadCursor.
#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "driver.h"
#include "kernel/handles.h"
#include "kernel/text.h"
#include "resource.h"
#include "user.h"

namespace px::rc {
namespace {

// Finds menus, dialogs and icons in the registered scripts, and turns icon files into pixels.
// Register adds to the one list that lookups walk, so a script must be registered before its
// resources are asked for. LoadIcon goes from a name to a resource and a handle; IconImageOf goes
// from that handle back to the resource and has DecodeIcon check and unpack it once. Handles and
// decoded images stay in static tables, so repeated calls give the same ones.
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
        // Checked before n grows, so n is at most 65535 * 10 + 9 and cannot overflow; "#70000"
        // gets as far as 70000 and is turned down at the end.
        if (*p < '0' || *p > '9' || n > 65535) return -1;
        n = n * 10 + (*p - '0');
    }
    return n <= 65535 ? n : -1;
}

// Scripts are searched in the order they were registered and the first match wins. A resource
// found by name has a negative number, and a request by number does not fall back to names.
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

namespace {

// A little-endian number of `n` bytes.
uint32_t Le(const unsigned char* p, int n) {
    // The highest byte is taken in first: the bytes 34 12 give 0x12, then 0x1234.
    uint32_t v = 0;
    for (int i = n; i-- > 0;) v = v << 8 | p[i];
    return v;
}

// One picture: a BITMAPINFOHEADER, its colour table, the colour rows and the
// AND mask's rows, both bottom row first and padded to four bytes.
bool DecodePicture(const unsigned char* dib, size_t length, IconPicture& picture) {
    if (length < 40) return false;
    const uint32_t header = Le(dib, 4);  // a PNG's signature reads as far too big
    // The stored height counts colour rows and mask rows together, so a picture 32 high says 64.
    const auto width = int32_t(Le(dib + 4, 4)), doubled = int32_t(Le(dib + 8, 4));
    const uint32_t bits = Le(dib + 14, 2), used = Le(dib + 32, 4);
    if (header < 40 || header > length || Le(dib + 12, 2) != 1 || Le(dib + 16, 4) != 0) return false;
    if (width < 1 || width > 256 || doubled < 2 || doubled > 512 || doubled % 2 != 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    if (bits <= 8 && used > (1u << bits)) return false;
    const size_t colours = bits <= 8 && used == 0 ? size_t(1) << bits : used;
    // Dividing what is left keeps the test free of overflow. It also ensures that the offset of
    // the colour rows is no greater than length, so length - at cannot wrap.
    if (colours > (length - header) / 4) return false;
    const int height = doubled / 2;
    const size_t w = size_t(width), h = size_t(height);
    // Rows are rounded up to whole 32-bit units: 32 pixels at 4 bits take 16 bytes, and their mask
    // row takes 4.
    const size_t at = header + 4 * colours, colourStride = (w * bits + 31) / 32 * 4, maskStride = (w + 31) / 32 * 4;
    if (colourStride * h > length - at) return false;
    // A 32-bit picture may do without its mask; the others may not.
    const bool hasMask = maskStride * h <= length - at - colourStride * h;
    if (!hasMask && bits != 32) return false;
    const unsigned char* palette = dib + header;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(w * h, 0);
    bool alpha = false;
    for (size_t y = 0; y < h; ++y) {
        const unsigned char* row = dib + at + colourStride * (h - 1 - y);
        for (size_t x = 0; x < w; ++x) {
            uint32_t index = 0, argb = 0;
            switch (bits) {
                // The leftmost pixel sits in the highest bits: pixel 9 is bit 6 of byte 1.
                case 1: index = row[x / 8] >> (7 - x % 8) & 1; break;
                case 4: index = row[x / 2] >> (x % 2 ? 0 : 4) & 15; break;
                case 8: index = row[x]; break;
                case 24: argb = 0xFF000000 | Le(row + 3 * x, 3); break;
                // One pixel with a non-zero top byte is enough for the whole picture to count as
                // having alpha.
                default: argb = Le(row + 4 * x, 4); alpha |= argb >> 24 != 0; break;
            }
            // An index beyond the colour table gives opaque black instead of a read past the
            // table.
            if (bits <= 8) argb = 0xFF000000 | (index < colours ? Le(palette + 4 * index, 3) : 0);
            picture.pixels[y * w + x] = argb;
        }
    }
    // The mask makes its pixels transparent, unless a 32-bit picture has an
    // alpha channel of its own.
    if (alpha) return true;
    for (size_t y = 0; y < h; ++y) {
        const unsigned char* mask = dib + at + colourStride * h + maskStride * (h - 1 - y);
        for (size_t x = 0; x < w; ++x) {
            uint32_t& pixel = picture.pixels[y * w + x];
            // Pixels the mask leaves are made opaque; those of a 32-bit picture still have a zero
            // top byte here.
            pixel = hasMask && (mask[x / 8] >> (7 - x % 8) & 1) ? 0 : pixel | 0xFF000000;
        }
    }
    return true;
}

}  // namespace

bool DecodeIcon(const Icon& icon, std::vector<IconPicture>& pictures) {
    pictures.clear();
    const unsigned char* file = icon.data;
    const size_t size = icon.size;
    if (file == nullptr || size < 6 || Le(file, 2) != 0 || Le(file + 2, 2) != 1) return false;
    const size_t count = Le(file + 4, 2);
    if (count == 0 || count > (size - 6) / 16) return false;
    pictures.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* entry = file + 6 + 16 * i;
        const size_t length = Le(entry + 8, 4), at = Le(entry + 12, 4);
        // The offset is tested first so that size - at cannot wrap. One bad picture rejects the
        // whole file.
        if (at > size || length > size - at || !DecodePicture(file + at, length, pictures[i])) {
            pictures.clear();
            return false;
        }
    }
    return true;
}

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
    // Names given as strings are pointers above this range and get no cursor.
    if (id == 0 || id > 0xFFFF) return nullptr;
    static std::vector<std::pair<uintptr_t, HCURSOR>> loaded;
    for (const auto& [number, handle] : loaded)
        if (number == id) return handle;
    auto cursor = reinterpret_cast<HCURSOR>(px::handles::Add(px::handles::Kind::Cursor, nullptr));
    if (cursor != nullptr) loaded.emplace_back(id, cursor);
    return cursor;
}

namespace px {

const IconImage* IconImageOf(HICON icon) {
    const rc::Icon* r = handles::Get<const rc::Icon>(icon, handles::Kind::Icon);
    if (r == nullptr) return nullptr;
    // Map nodes do not move, so the pointers handed out stay valid as more icons are added.
    static std::map<const rc::Icon*, IconImage> images;
    auto it = images.find(r);
    if (it == images.end()) {
        IconImage image;
        // When decoding fails, the raw file bytes are handed on instead, and that outcome is
        // cached too.
        if (!rc::DecodeIcon(*r, image.pictures)) {
            image.file = r->data;
            image.size = r->size;
        }
        it = images.emplace(r, std::move(image)).first;
    }
    return &it->second;
}

}  // namespace px
