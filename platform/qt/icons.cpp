// Icon resources as Qt icons, decoded once each.
#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <map>
#include <vector>

#include "qt.h"
#include "user/resource.h"

namespace px {
namespace {

QIcon Decode(const rc::Icon& r) {
    // Every picture in the file, so the toolkit can pick the best size.
    QIcon icon;
    // Bitmap pictures are read here: Qt's image reader would load its plugins
    // and colour tables, a third of a megabyte, for one small icon.
    std::vector<rc::IconPicture> pictures;
    if (rc::DecodeIcon(r, pictures)) {
        for (rc::IconPicture& p : pictures) {
            QImage image(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height, p.width * 4,
                         QImage::Format_ARGB32);
            icon.addPixmap(QPixmap::fromImage(image.copy()));
        }
        return icon;
    }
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

QIcon IconOf(const rc::Icon& icon) {
    static std::map<const rc::Icon*, QIcon> decoded;
    auto it = decoded.find(&icon);
    if (it == decoded.end()) it = decoded.emplace(&icon, Decode(icon)).first;
    return it->second;
}

QIcon IconOf(HICON icon) {
    const rc::Icon* r = IconResource(icon);
    return r != nullptr ? IconOf(*r) : QIcon();
}

}  // namespace px
