// Where Win16 data meets Qt: CP932 text as QString, surfaces as QImage, and
// window handles as widgets.
#include <QList>

#include "qt_private.h"
#include "kernel/text.h"

namespace px {

QString FromCp932(std::string_view bytes) { return QString::fromUtf8(Cp932ToUtf8(bytes)); }

std::string ToCp932(const QString& text) {
    // One UTF-32 unit at a time is simplest to skip on failure.
    QList<uint> ucs = text.toUcs4();
    std::string in(reinterpret_cast<const char*>(ucs.constData()), ucs.size() * sizeof(uint));
    return Convert("CP932", "UTF-32LE", in, "?", 4);
}

QImage ImageOf(const Surface& s) {
    return QImage(reinterpret_cast<const uchar*>(s.pixels.data()), s.width, s.height, s.width * 4,
                  QImage::Format_RGB32);
}

QImage ImageOf(Surface& s) {
    return QImage(reinterpret_cast<uchar*>(s.pixels.data()), s.width, s.height, s.width * 4, QImage::Format_RGB32);
}

QWidget* WidgetOf(HWND hwnd) {
    if (QWidget* dialog = DialogWidgetOf(hwnd)) return dialog;
    return FrameOf(hwnd);
}

}  // namespace px
