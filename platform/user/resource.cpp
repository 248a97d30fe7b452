// Resource lookup and LoadIcon.
#include <QIcon>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <vector>

#include "internal.h"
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

bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char ca = (*a >= 'a' && *a <= 'z') ? char(*a - 32) : *a;
        char cb = (*b >= 'a' && *b <= 'z') ? char(*b - 32) : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}

template <class T>
const T* Find(LPCSTR name, const T* Script::*list, int Script::*count) {
    if (name == nullptr) return nullptr;
    int number = NumberOf(name);
    for (const Script* s : Scripts())
        for (int i = 0; i < s->*count; ++i) {
            const T& r = (s->*list)[i];
            if (number >= 0 ? r.number == number : (r.number < 0 && SameName(r.name, name))) return &r;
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

namespace {

// Icon handles are 0x2000 + an index into this table.  (Cursor handles are
// the window core's: the system cursor's number.)
struct LoadedIcon {
    const px::rc::Icon* resource;
    QIcon icon;
};
std::vector<LoadedIcon>& Icons() {
    static std::vector<LoadedIcon> icons;
    return icons;
}
constexpr uintptr_t kIconBase = 0x2000;

QIcon Decode(const px::rc::Icon& r) {
    // Every picture in the file, so the toolkit can pick the best size.
    QIcon icon;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(r.data), qsizetype(r.size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ICO");
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
        if (!reader.jumpToNextImage()) break;
    }
    return icon;
}

}  // namespace

HICON LoadIcon(HINSTANCE, LPCSTR lpIconName) {
    const px::rc::Icon* r = px::rc::FindIcon(lpIconName);
    if (r == nullptr) return nullptr;
    auto& icons = Icons();
    for (size_t i = 0; i < icons.size(); ++i)
        if (icons[i].resource == r) return reinterpret_cast<HICON>(kIconBase + i);
    icons.push_back({r, Decode(*r)});
    return reinterpret_cast<HICON>(kIconBase + icons.size() - 1);
}

namespace px {
QIcon IconOf(HICON icon) {
    uintptr_t token = reinterpret_cast<uintptr_t>(icon);
    if (token < kIconBase || token - kIconBase >= Icons().size()) return QIcon();
    return Icons()[token - kIconBase].icon;
}
}  // namespace px
