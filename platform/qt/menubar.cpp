// Menu bars built from the menu resources, and their check marks.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "qt_private.h"

namespace {

// The check state the program set; a checkable QAction would otherwise
// toggle itself when chosen, which Windows menus never do.
constexpr char kId[] = "pxId";
constexpr char kChecked[] = "pxChecked";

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
