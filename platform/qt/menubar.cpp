// Menu bars built from the menu resources, and their check marks.
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "qt_private.h"

namespace {

// The check state the program set; a checkable QAction would otherwise
// toggle itself when chosen, which Windows menus never do.
constexpr char kId[] = "pxId";
constexpr char kChecked[] = "pxChecked";
constexpr char kKana[] = "pxKana";

// One key for both widths: X sends kana_HI as the full-width ヒ, the
// caption holds the half-width ﾋ.
QString KanaKey(const QString& text) { return text.normalized(QString::NormalizationForm_KC); }

// The kana access key of an open menu chooses its item as the Latin letter
// does.  Where several items share it, each press moves to the next of them
// and chooses none, as Windows does with a key two items share.
class KanaKeys : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu == nullptr || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const QString typed = KanaKey(key->text());
        QList<QAction*> matches;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator() && a->property(kKana).toString() == typed) matches << a;
        if (matches.isEmpty()) return false;
        if (matches.size() > 1) {
            // The next of them below the highlighted item, round to the top.
            const QList<QAction*> all = menu->actions();
            const qsizetype current = all.indexOf(menu->activeAction());
            QAction* next = matches[0];
            for (QAction* a : matches)
                if (all.indexOf(a) > current) {
                    next = a;
                    break;
                }
            menu->setActiveAction(next);
            return true;
        }
        // Enter on the item: Qt then does what the item's letter does,
        // choosing it or opening its submenu.
        menu->setActiveAction(matches[0]);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
        return true;
    }
};

KanaKeys* KanaKeyFilter() {
    static KanaKeys filter;
    return &filter;
}

void SetChecked(QAction* action, bool checked) {
    // Only a checked item is checkable: Qt draws an empty box beside an
    // unchecked checkable one, where Windows shows nothing.
    action->setCheckable(checked);
    action->setChecked(checked);
    action->setProperty(kChecked, checked);
}

void AddItems(QWidget* menu, const px::rc::MenuItem* items, int count, HWND owner) {
    auto* bar = qobject_cast<QMenuBar*>(menu);
    for (int i = 0; i < count; ++i) {
        const px::rc::MenuItem& item = items[i];
        QString text = px::MenuText(item.text);
        QAction* action = nullptr;
        if (item.kind == px::rc::MenuItem::Separator) {
            action = bar ? bar->addSeparator() : static_cast<QMenu*>(menu)->addSeparator();
        } else if (item.kind == px::rc::MenuItem::Popup) {
            QMenu* popup = bar ? bar->addMenu(text) : static_cast<QMenu*>(menu)->addMenu(text);
            popup->installEventFilter(KanaKeyFilter());
            AddItems(popup, item.items, item.count, owner);
            action = popup->menuAction();
        } else {
            action = bar ? bar->addAction(text) : static_cast<QMenu*>(menu)->addAction(text);
            action->setProperty(kId, item.id);
            WORD id = WORD(item.id);
            QObject::connect(action, &QAction::triggered, action, [action, owner, id] {
                if (action->isCheckable()) action->setChecked(action->property(kChecked).toBool());
                px::MenuChosen(owner, id);
            });
        }
        if (!action->isSeparator()) action->setProperty(kKana, KanaKey(px::MenuKana(item.text)));
        if (item.flags & MF_CHECKED) SetChecked(action, true);
        if (item.flags & 0x3) action->setEnabled(false);  // MF_GRAYED, MF_DISABLED
    }
}

QAction* FindById(const QList<QAction*>& actions, WORD id) {
    for (QAction* a : actions) {
        if (a->menu()) {
            if (QAction* found = FindById(a->menu()->actions(), id)) return found;
        } else if (a->property(kId).isValid() && WORD(a->property(kId).toInt()) == id) {
            return a;
        }
    }
    return nullptr;
}

}  // namespace

namespace px {

QString MenuText(std::string_view cp932) {
    QString t = FromCp932(cp932);
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        QChar c = t[i];
        if (c == u'(' && i + 2 < t.size() && t[i + 1] == QChar(0x1E)) {
            qsizetype close = t.indexOf(u')', i + 2);
            if (close > i + 2) {
                out += QStringLiteral("(&") + t[i + 2] + u')';
                i = close;
                continue;
            }
        }
        // A stray access-key byte has nothing to show.
        if (c != QChar(0x1E) && c != QChar(0x1F)) out += c;
    }
    return out;
}

QString MenuKana(std::string_view cp932) {
    const QString t = FromCp932(cp932);
    const qsizetype start = t.indexOf(QChar(0x1F));
    if (start < 0) return {};
    const qsizetype close = t.indexOf(u')', start + 1);
    return t.mid(start + 1, close < 0 ? -1 : close - start - 1);
}

namespace qt {

MenuBar* CreateMenuBar(HWND owner, const rc::Menu& menu) {
    auto* bar = new QMenuBar;
    AddItems(bar, menu.items, menu.count, owner);
    return reinterpret_cast<MenuBar*>(bar);
}

BOOL CheckMenuItem(MenuBar* menuBar, UINT uIDCheckItem, UINT uCheck) {
    auto* bar = reinterpret_cast<QMenuBar*>(menuBar);
    QList<QAction*> top = bar->actions();
    QAction* action = nullptr;
    if (uCheck & MF_BYPOSITION)
        action = uIDCheckItem < top.size() ? top[uIDCheckItem] : nullptr;
    else
        action = FindById(top, WORD(uIDCheckItem));
    if (action == nullptr || action->isSeparator()) return -1;
    BOOL previous = action->property(kChecked).toBool() ? BOOL(MF_CHECKED) : BOOL(MF_UNCHECKED);
    SetChecked(action, (uCheck & MF_CHECKED) != 0);
    return previous;
}

}  // namespace qt
}  // namespace px
