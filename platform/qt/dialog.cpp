// Dialog boxes built from a DIALOG template: the fonts and units they are
// laid out in, the keys of a modal dialog, and the driver's entries.
#include "dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "gdi/gdi.h"

namespace px {

// The Japanese system font of the window core (a 16-pixel cell), so
// dialogs and windows share their text.
QFont DialogFont() { return QtFont(gdi::SystemFont().metrics.id); }

BaseUnits DialogBaseUnits() { return BaseUnitsOf(DialogFont(), gdi::SystemFont().metrics.cell); }

// As Windows measures them: the average width of the Latin letters and the
// font's height.
BaseUnits BaseUnitsOf(const QFont& font, int height) {
    QFontMetrics m(font);
    int letters = m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, height};
}

void ModalDialog::reject() { run_->Command(IDCANCEL); }

void ModalDialog::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: run_->OnEnter(); break;
        case Qt::Key_Escape: run_->Command(IDCANCEL); break;
        case Qt::Key_F4:
            // Alt+F4 is the close box's key, also where no window manager takes it.
            if (e->modifiers() & Qt::AltModifier) {
                run_->Command(IDCANCEL);
                break;
            }
            [[fallthrough]];
        default: QDialog::keyPressEvent(e); return;
    }
    e->accept();
}

void ModalDialog::closeEvent(QCloseEvent* e) {
    // The close box is a cancel request; the procedure decides.
    e->ignore();
    run_->Command(IDCANCEL);
}

namespace qt {

INT DialogBox(HINSTANCE instance, LPCSTR, const rc::Dialog* dialog, HWND parent, DLGPROC proc, HWND hdlg) {
    if (dialog == nullptr || proc == nullptr) return -1;
    DialogRun run(instance, *dialog, parent, proc, hdlg);
    run.Init();
    return run.Exec();
}

void EndDialog(HWND hdlg, INT result) {
    if (DialogRun* run = DialogRun::Of(hdlg)) run->End(result);
}

}  // namespace qt
}  // namespace px
