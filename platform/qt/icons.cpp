// Icons as Qt icons, made once each from the pictures the layer decoded.
#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <map>

#include "qt_private.h"

namespace px {
namespace {

QIcon Make(const IconImage& image) {
    // Every picture in the file, so the toolkit can pick the best size.
    QIcon icon;
    for (const IconPicture& p : image.pictures) {
        QImage picture(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height, p.width * 4,
                       QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(picture.copy()));
    }
    if (image.file == nullptr) return icon;
    // Pictures the layer does not read (a PNG one) come from Qt's reader.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(image.file), qsizetype(image.size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ICO");
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        QImage picture = reader.read();
        if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
        if (!reader.jumpToNextImage()) break;
    }
    return icon;
}

}  // namespace

QIcon IconOf(const IconImage& image) {
    static std::map<const IconImage*, QIcon> made;
    auto it = made.find(&image);
    if (it == made.end()) it = made.emplace(&image, Make(image)).first;
    return it->second;
}

}  // namespace px
