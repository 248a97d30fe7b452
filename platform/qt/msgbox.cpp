// MessageBox as a real Qt message box.
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include "qt.h"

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

}  // namespace

INT MessageBox(HWND hWnd, std::string_view text, std::string_view caption, UINT uType) {
    // An owner that is not on screen yet (the first start's warning comes
    // before the main window shows) would put the box at its unmapped
    // place, the screen's corner; without it the box is centred on the
    // screen.  A shown owner keeps the box centred over itself.
    QWidget* owner = WidgetOf(hWnd);
    if (owner != nullptr && !owner->isVisible()) owner = nullptr;
    MessageBoxWindow box(owner);
    // In the system font, as the About box, not the face of Qt's own widgets.
    box.setFont(DialogFont());
    box.setWindowTitle(FromCp932(caption));
    box.setText(FromCp932(text));
    switch (uType & 0xF0) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    switch (uType & 0x0F) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDOK;
    }
}

}  // namespace px::qt
