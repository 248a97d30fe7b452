// A message box as a Qt message box with the icon and buttons user/ chose.
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include "qt_private.h"

namespace px::qt {
namespace {

// A box without an owner on screen is centred on the screen.  It takes its
// final size only as it is shown, so it is placed then.
class MessageBoxWindow : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (parentWidget() != nullptr || screen() == nullptr) return;
        QRect area = screen()->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
};

QMessageBox::StandardButton StandardButtonOf(INT id) {
    switch (id) {
        case IDOK: return QMessageBox::Ok;
        case IDCANCEL: return QMessageBox::Cancel;
        case IDYES: return QMessageBox::Yes;
        case IDNO: return QMessageBox::No;
        default: return QMessageBox::NoButton;
    }
}

}  // namespace

INT MessageBox(const MessageRequest& request) {
    // An owner that is not on screen yet (the first start's warning comes
    // before the main window shows) would put the box at its unmapped
    // place, the screen's corner; without it the box is centred on the
    // screen.  A shown owner keeps the box centred over itself.
    QWidget* owner = WidgetOf(request.owner);
    if (owner != nullptr && !owner->isVisible()) owner = nullptr;
    MessageBoxWindow box(owner);
    if (request.font != 0) box.setFont(QtFont(request.font));
    box.setWindowTitle(FromCp932(request.caption));
    box.setText(FromCp932(request.text));
    switch (request.icon) {
        case BoxIcon::Stop: box.setIcon(QMessageBox::Critical); break;
        case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
        case BoxIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
        case BoxIcon::None: break;
    }
    QMessageBox::StandardButtons buttons;
    for (INT id : request.buttons) buttons |= StandardButtonOf(id);
    box.setStandardButtons(buttons);
    if (request.escape != 0) box.setEscapeButton(StandardButtonOf(request.escape));
    const int chosen = box.exec();
    for (INT id : request.buttons)
        if (StandardButtonOf(id) == chosen) return id;
    return IDOK;  // ended from outside, as the program's end does
}

}  // namespace px::qt
