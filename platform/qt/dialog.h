// dialog.h - a dialog box of the Qt driver built from its DIALOG template,
// run by the user (Exec) or by a script of the test driver.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <map>
#include <vector>

#include "qt.h"
#include "user/resource.h"
#include "win16.h"

namespace px {

constexpr DWORD kTypeMask = 0x0F;
constexpr DWORD kNoPrefix = 0x80;  // SS_NOPREFIX
constexpr DWORD kDisabled = 0x08000000;

inline QString WithoutPrefix(const QString& text) {
    // "&x" underlines x on Windows; a label has no use for the marker.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        else if (text[i] == u'&') continue;
        out += text[i];
    }
    return out;
}

class DialogRun;

class ModalDialog : public QDialog {
public:
    ModalDialog(QWidget* owner, DialogRun* run) : QDialog(owner), run_(run) {}
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    DialogRun* run_;
};

class DialogRun {
public:
    DialogRun(HINSTANCE inst, const px::rc::Dialog& t, HWND parent, DLGPROC proc, HWND hdlg)
        : proc_(proc), hdlg_(hdlg), dialog_(new ModalDialog(px::WidgetOf(parent), this)) {
        Build(inst, t, parent);
        Runs()[hdlg_] = this;
    }
    ~DialogRun() {
        Runs().erase(hdlg_);
        delete dialog_.data();
    }

    static std::map<HWND, DialogRun*>& Runs() {
        static std::map<HWND, DialogRun*> runs;
        return runs;
    }
    static DialogRun* Of(HWND hdlg) {
        auto it = Runs().find(hdlg);
        return it == Runs().end() ? nullptr : it->second;
    }
    QWidget* Widget() const { return dialog_.data(); }

    // WM_INITDIALOG: the first message; focus then goes to the first tab stop.
    void Init() {
        proc_(hdlg_, WM_INITDIALOG, 0, 0);
        if (!ended_ && focus_) focus_->setFocus();
    }

    INT Exec() {
        if (!ended_ && dialog_) dialog_->exec();
        return result_;
    }

    // Scripted steps, given to the widgets as the user's key, close or
    // click would be.
    void Press(int key) {
        if (dialog_) Key(key);
    }
    void CloseBox() {
        if (dialog_) dialog_->close();
    }
    void Click(int buttonId) {
        if (!dialog_) return;
        for (const auto& [id, button] : buttons_)
            if (id == buttonId && button->isEnabled()) {
                button->click();
                break;
            }
    }

    bool Ended() const { return ended_; }
    INT Result() const { return result_; }

    void End(INT result) {
        ended_ = true;
        result_ = result;
        if (dialog_ && dialog_->isVisible()) dialog_->done(result);
    }

    // Enter presses the focused push button, else the default one, else OK.
    void OnEnter() {
        QWidget* focused = dialog_ && dialog_->focusWidget() ? dialog_->focusWidget() : focus_.data();
        int defaultId = IDOK;
        for (const auto& [id, button] : buttons_) {
            if (button == focused) {
                Command(id);
                return;
            }
            if (button->property("pxDefault").toBool()) defaultId = id;
        }
        Command(defaultId);
    }

    void Command(int id) {
        if (!ended_) proc_(hdlg_, WM_COMMAND, WPARAM(id), 0);
    }

private:
    // A key press where the focus is; what the focused control leaves goes
    // on to the dialog.
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QWidget* target = dialog_->focusWidget() ? dialog_->focusWidget() : focus_ ? focus_.data() : dialog_.data();
        QCoreApplication::sendEvent(target, &press);
    }

    void Build(HINSTANCE inst, const px::rc::Dialog& t, HWND parent) {
        QFont font = px::DialogFont();
        px::BaseUnits base = px::DialogBaseUnits();
        if (t.fontSize > 0 && t.fontFace[0]) {
            font = QFont(px::FromCp932(t.fontFace));
            font.setPointSize(t.fontSize);
            QFontMetrics m(font);
            base = px::BaseUnitsOf(font, m.ascent() + m.descent());
        }
        auto rect = [&](int x, int y, int cx, int cy) {
            return QRect(x * base.x / 4, y * base.y / 8, cx * base.x / 4, cy * base.y / 8);
        };
        dialog_->setFont(font);
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
        if ((t.style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
        if (t.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        dialog_->setWindowFlags(flags);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setWindowTitle(px::FromCp932(t.caption));
        QRect frame = rect(t.x, t.y, t.cx, t.cy);
        dialog_->setFixedSize(frame.size());
        // The template's position counts from the owner's client area.
        QPoint origin;
        if (QWidget* owner = px::WidgetOf(parent)) {
            origin = owner->mapToGlobal(QPoint(0, 0));
            auto* bar = owner->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
            if (bar && bar->isVisible()) origin.ry() += bar->height();  // the client area starts below the menu
        }
        dialog_->move(origin + frame.topLeft());

        QWidget* previous = nullptr;
        std::vector<QWidget*> order;
        for (int i = 0; i < t.count; ++i) {
            QWidget* w = Control(inst, t.controls[i], rect);
            if (!w) continue;
            if (!(t.controls[i].style & WS_VISIBLE)) w->hide();
            if (t.controls[i].style & kDisabled) w->setEnabled(false);
            order.push_back(w);
            if (w->focusPolicy() != Qt::NoFocus) {
                if (previous) QWidget::setTabOrder(previous, w);
                previous = w;
                if (!focus_ && (t.controls[i].style & WS_TABSTOP) && w->isEnabled()) focus_ = w;
            }
        }
        // The first control of the template lies on top of the later ones.
        for (QWidget* w : order) w->lower();
    }

    template <class Place>
    QWidget* Control(HINSTANCE inst, const px::rc::Control& c, const Place& rect) {
        QRect r = rect(c.x, c.y, c.cx, c.cy);
        QString text = px::FromCp932(c.text);
        if (QByteArrayView(c.className) == "BUTTON") {
            auto* button = new QPushButton(text, dialog_);
            button->setGeometry(r);
            button->setAutoDefault(false);  // Enter is the dialog's, see OnEnter
            button->setProperty("pxDefault", (c.style & kTypeMask) == 1);
            button->setFocusPolicy((c.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
            int id = c.id;
            QObject::connect(button, &QPushButton::clicked, button, [this, id] { Command(id); });
            buttons_.emplace_back(id, button);
            return button;
        }
        DWORD type = c.style & kTypeMask;
        if (type == SS_ICON) {
            auto* label = new QLabel(dialog_);
            QIcon icon = px::IconOf(LoadIcon(inst, c.text));
            label->setPixmap(icon.pixmap(32, 32));
            label->setGeometry(QRect(r.topLeft(), QSize(32, 32)));  // an icon control takes the icon's size
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            return label;
        }
        if (type >= 4 && type <= 9) {
            // Rectangles (4-6) are filled, frames (7-9) outlined, in black, grey or white.
            static const char* const colours[] = {"#000000", "#808080", "#ffffff"};
            const char* colour = colours[(type - 4) % 3];
            auto* frame = new QFrame(dialog_);
            frame->setGeometry(r);
            frame->setStyleSheet(type <= 6 ? QStringLiteral("QFrame { background: %1; }").arg(colour)
                                           : QStringLiteral("QFrame { border: 1px solid %1; }").arg(colour));
            frame->setAttribute(Qt::WA_TransparentForMouseEvents);
            return frame;
        }
        auto* label = new QLabel(c.style & kNoPrefix ? text : WithoutPrefix(text), dialog_);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(r);
        Qt::Alignment align = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
        label->setAlignment(align | Qt::AlignTop);
        label->setWordWrap(type <= 2);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }

    static constexpr DWORD SS_CENTER = 1, SS_RIGHT = 2;

    DLGPROC proc_;
    HWND hdlg_;
    // Owned here, unless its owner window is destroyed first and takes it along.
    QPointer<ModalDialog> dialog_;
    QPointer<QWidget> focus_;
    std::vector<std::pair<int, QPushButton*>> buttons_;
    bool ended_ = false;
    INT result_ = 0;
};

}  // namespace px
