// Dialog boxes as modal Qt dialogs: the controls user/ laid out, shown at
// their rectangles.  Clicks, Enter, Escape, Alt+F4 and the close box go
// back to user/ as they happen; what they mean is decided there.
#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <map>
#include <vector>

#include "qt_private.h"

namespace px {
namespace {

// Builds a fixed-size Qt dialog from a finished layout and reports what the user does in it. The
// functions at the end are the way in: create, run, end, destroy, each acting on a DialogFrame
// that pairs the window handle with its widget. Keys and the close box arrive in ModalDialog and
// button clicks in a lambda, and both leave through DialogInputGiven with the control's index in
// the layout. No input closes the dialog by itself; it stays until End is called.
class ModalDialog : public QDialog {
public:
    ModalDialog(QWidget* owner, DialogFrame* frame) : QDialog(owner), frame_(frame) {}
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Not owned. The frame's destructor deletes this dialog, so the pointer holds for the dialog's
    // whole life.
    DialogFrame* frame_;
};

// Filled by the DialogFrame constructor and emptied by its destructor, so a handle is found only
// while its frame exists.
std::map<HWND, DialogFrame*>& Dialogs() {
    static std::map<HWND, DialogFrame*> dialogs;
    return dialogs;
}

}  // namespace

class DialogFrame {
public:
    // WidgetOf looks among dialogs first, so the owner may itself be a dialog. ModalDialog merely
    // stores the frame pointer here, as the frame is not yet complete.
    DialogFrame(HWND hdlg, const DialogLayout& layout)
        : hdlg_(hdlg), dialog_(new ModalDialog(WidgetOf(layout.owner), this)) {
        Build(layout);
        Dialogs()[hdlg_] = this;
    }
    // Deleting the dialog deletes its child controls too. If the owner took it along earlier, the
    // QPointer is null and the delete does nothing.
    ~DialogFrame() {
        Dialogs().erase(hdlg_);
        delete dialog_.data();
    }

    QWidget* Widget() const { return dialog_.data(); }

    // The index is kept even when no widget answers to it, because Focused and Press fall back on
    // it.
    void Focus(int control) {
        focus_ = control;
        if (QWidget* w = ControlWidget(control)) w->setFocus();
    }

    bool Run() {
        // End may come before the dialog is shown, when there is no exec() to leave. Entering
        // exec() after that would wait for an end that has already been given.
        if (!ended_ && dialog_) dialog_->exec();
        return true;
    }

    void End() {
        ended_ = true;
        // done() leaves exec() without going through reject(), which would merely report another
        // Cancel.
        if (dialog_ && dialog_->isVisible()) dialog_->done(0);
    }
    bool Ended() const { return ended_; }

    // The control with the focus; before any has had it, the first focus.
    int Focused() const {
        // Gives a position in controls_, not an id: focus on the third control yields 2, and on a
        // widget that is no control -1.
        QWidget* focused = dialog_ ? dialog_->focusWidget() : nullptr;
        if (focused == nullptr) return focus_;
        auto it = std::find(controls_.begin(), controls_.end(), focused);
        return it == controls_.end() ? -1 : int(it - controls_.begin());
    }
    void Input(DialogInput input) { DialogInputGiven(hdlg_, input, Focused()); }

    // What a user's key, close box or click does, for the test driver.
    void Press(int key) {
        if (!dialog_) return;
        // Sent without modifiers, so F4 given here does not count as Alt+F4. A key the target does
        // not accept travels up to the dialog's keyPressEvent.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QWidget* target = dialog_->focusWidget() ? dialog_->focusWidget() : ControlWidget(focus_);
        QCoreApplication::sendEvent(target != nullptr ? target : dialog_.data(), &press);
    }
    void CloseBox() {
        // Ends up in closeEvent, so this asks for Cancel and leaves the dialog open unless the
        // answer is End.
        if (dialog_) dialog_->close();
    }
    // Takes the first enabled button with this id; other kinds of control and disabled buttons are
    // passed over. click() emits the same signal as a mouse click.
    void Click(int id) {
        for (size_t i = 0; i < controls_.size(); ++i)
            if (auto* button = qobject_cast<QPushButton*>(controls_[i].data());
                button != nullptr && ids_[i] == id && button->isEnabled()) {
                button->click();
                return;
            }
    }

private:
    // Null for -1, for an index past the end, and for a widget Qt has already destroyed.
    QWidget* ControlWidget(int control) const {
        return control >= 0 && size_t(control) < controls_.size() ? controls_[size_t(control)].data() : nullptr;
    }

    void Build(const DialogLayout& layout) {
        dialog_->setFont(QtFont(layout.font));
        // CustomizeWindowHint drops the default decorations, so the title and close box appear
        // only where the layout asks for them.
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
        if (layout.titleBar) flags |= Qt::WindowTitleHint;
        if (layout.closeBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        dialog_->setWindowFlags(flags);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setWindowTitle(FromCp932(layout.caption));
        dialog_->setFixedSize(layout.rect.width, layout.rect.height);
        // The position counts from the owner's client area, below its menu bar.
        QPoint origin;
        // Without an owner widget the origin stays at 0,0 and the rectangle counts from the
        // screen. With the owner at 200,150, a menu bar 24 high and a rectangle at 10,20, the
        // dialog goes to 210,194.
        if (QWidget* owner = WidgetOf(layout.owner)) {
            origin = owner->mapToGlobal(QPoint(0, 0));
            auto* bar = owner->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
            if (bar && bar->isVisible()) origin.ry() += bar->height();
        }
        dialog_->move(origin + QPoint(layout.rect.x, layout.rect.y));

        QWidget* previous = nullptr;
        for (size_t i = 0; i < layout.controls.size(); ++i) {
            const DialogControl& c = layout.controls[i];
            QWidget* w = Control(c, int(i));
            w->setGeometry(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
            if (!c.visible) w->hide();
            if (!c.enabled) w->setEnabled(false);
            // Chains the focusable controls in layout order. For button, text, button the text is
            // skipped and the order runs from 0 to 2.
            if (w->focusPolicy() != Qt::NoFocus) {
                if (previous) QWidget::setTabOrder(previous, w);
                previous = w;
            }
            // Both lists grow together, one entry per layout control, so position i in either is
            // the index handed to Control and reported on a click.
            controls_.emplace_back(w);
            ids_.push_back(c.id);
        }
        // The first control lies on top of the later ones.
        for (const QPointer<QWidget>& w : controls_) w->lower();
    }

    QWidget* Control(const DialogControl& c, int index) {
        using Kind = DialogControl::Kind;
        switch (c.kind) {
            case Kind::Button: {
                auto* button = new QPushButton(FromCp932(c.text), dialog_);
                button->setAutoDefault(false);  // Enter is the dialog's
                // Without a tab stop the button can still take the focus by mouse, but Tab passes
                // it by.
                button->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
                // Reports the index rather than the id, as Focused does. The captured frame
                // outlives the button, since its destructor deletes the dialog.
                QObject::connect(button, &QPushButton::clicked, button,
                                 [this, index] { DialogInputGiven(hdlg_, DialogInput::Click, index); });
                return button;
            }
            case Kind::Picture: {
                auto* label = new QLabel(dialog_);
                if (c.icon != nullptr) label->setPixmap(IconOf(*c.icon).pixmap(c.rect.width, c.rect.height));
                // Lets clicks through to what lies beneath; a picture placed over a button would
                // otherwise swallow them.
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
                return label;
            }
            case Kind::Fill:
            case Kind::Outline: {
                // name() gives the #rrggbb form that style sheets read.
                const QString colour = ToQColor(c.color).name();
                auto* frame = new QFrame(dialog_);
                frame->setStyleSheet(c.kind == Kind::Fill ? QStringLiteral("QFrame { background: %1; }").arg(colour)
                                                          : QStringLiteral("QFrame { border: 1px solid %1; }").arg(colour));
                frame->setAttribute(Qt::WA_TransparentForMouseEvents);
                return frame;
            }
            case Kind::Text: break;
        }
        auto* label = new QLabel(FromCp932(c.text), dialog_);
        // Otherwise QLabel guesses the format, and a text with tags in it would be drawn as
        // markup.
        label->setTextFormat(Qt::PlainText);
        const Qt::Alignment align = c.align == DialogControl::Align::Center  ? Qt::AlignHCenter
                                    : c.align == DialogControl::Align::Right ? Qt::AlignRight
                                                                             : Qt::AlignLeft;
        label->setAlignment(align | Qt::AlignTop);
        label->setWordWrap(c.wrap);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }

    HWND hdlg_;
    // Owned here, unless its owner window is destroyed first and takes it along.
    QPointer<ModalDialog> dialog_;
    // Guarded pointers, as the controls vanish with the dialog when its owner is destroyed first.
    std::vector<QPointer<QWidget>> controls_;
    std::vector<int> ids_;
    int focus_ = -1;
    bool ended_ = false;
};

namespace {

// QDialog's own version would hide the dialog; this one passes the wish on and leaves it open.
void ModalDialog::reject() { frame_->Input(DialogInput::Cancel); }

// Handled keys are accepted so they go no further up. The default branch returns early, leaving
// that choice to QDialog.
void ModalDialog::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: frame_->Input(DialogInput::Enter); break;
        case Qt::Key_Escape: frame_->Input(DialogInput::Cancel); break;
        case Qt::Key_F4:
            // Alt+F4 is the close box's key, also where no window manager takes it.
            if (e->modifiers() & Qt::AltModifier) {
                frame_->Input(DialogInput::Cancel);
                break;
            }
            [[fallthrough]];
        default: QDialog::keyPressEvent(e); return;
    }
    e->accept();
}

void ModalDialog::closeEvent(QCloseEvent* e) {
    // The close box asks; the procedure decides.
    e->ignore();
    frame_->Input(DialogInput::Cancel);
}

}  // namespace

// Null for a handle that is no dialog, which lets WidgetOf go on to the frame windows.
QWidget* DialogWidgetOf(HWND hdlg) {
    auto it = Dialogs().find(hdlg);
    return it == Dialogs().end() ? nullptr : it->second->Widget();
}

namespace qt {

DialogFrame* CreateDialog(HWND hdlg, const DialogLayout& layout) { return new DialogFrame(hdlg, layout); }

bool RunDialog(DialogFrame* dialog, int focus) {
    // Focus comes before exec(), which blocks until the dialog ends, so the dialog opens with this
    // control chosen.
    dialog->Focus(focus);
    return dialog->Run();
}

void EndDialog(DialogFrame* dialog) { dialog->End(); }
// Also takes the handle out of the map, so the pointer and the handle's widget must not be used
// afterwards.
void DestroyDialog(DialogFrame* dialog) { delete dialog; }

void FocusDialog(DialogFrame* dialog, int focus) { dialog->Focus(focus); }
bool DialogEnded(DialogFrame* dialog) { return dialog->Ended(); }
void PressInDialog(DialogFrame* dialog, int key) { dialog->Press(key); }
void CloseDialogBox(DialogFrame* dialog) { dialog->CloseBox(); }
void ClickInDialog(DialogFrame* dialog, int id) { dialog->Click(id); }

}  // namespace qt
}  // namespace px
