// Menu bars from the menu resource: captions in the dual access-key form,
// mnemonics, check marks and the commands items send.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <vector>

#include "qt/qt.h"
#include "pxtest.h"
#include "user/user.h"

namespace {

// Builds Qt menu bars from compiled menu resources and checks their captions, access keys, check
// marks and the commands their items send. The caption tests call the px functions directly, while
// the rest run in a fixture that makes a window first and then the bar tied to it. Triggering an
// action, or typing a key into an open popup, ends in Proc, which appends the command ID to this
// vector for the test to compare. The vector outlives a test, so SetUp empties it, and some tests
// clear it again between choices.
std::vector<WPARAM> commands;

LRESULT Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        // A menu command carries 0 in lParam; a control would put its own window handle there.
        EXPECT_EQ(lParam, 0);
        commands.push_back(wParam);
        return 0;
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

TEST(MenuText, DualAccessKeyFormShowsTheLatinLetter) {
    // A literal is split where the letter after a mark is also a hex digit: "\x1EA" would be read
    // as one escape, so it is written "\x1E" "A". G is no hex digit and needs no split.
    struct Case {
        std::string cp932;
        QString shown;
    } cases[] = {
        {"\x83\x4F\x83\x89\x83\x74(\x1EG\x1F\xB8)", QString::fromUtf8("グラフ(&G)")},
        {"Paxmora\x82\xC9\x82\xC2\x82\xA2\x82\xC4(\x1E" "A\x1F\xC2)...", QString::fromUtf8("Paxmoraについて(&A)...")},
        {"&File", "&File"},
        {"x(\x1E" "C)", "x(&C)"},            // no kana: still the letter
        {"x(\x1E" "C", "x(C"},               // no closing parenthesis: the bytes are dropped
        {"a\x1F" "b", "ab"},
        {"(\x81)", QString::fromUtf8("(\uFFFD)")},  // a broken byte shows, it never crashes
    };
    for (const Case& c : cases) EXPECT_EQ(px::MenuText(c.cp932), c.shown) << c.cp932;
}

TEST(MenuText, KanaAccessKeyIsTheTextAfterTheSecondMark) {
    // The byte after 0x1F is a half-width katakana of CP932: 0xB8 is ｸ and 0xCB is ﾋ. A caption
    // without that mark gives an empty string.
    EXPECT_EQ(px::MenuKana("\x83\x4F\x83\x89\x83\x74(\x1EG\x1F\xB8)"), QString::fromUtf8("ｸ"));
    EXPECT_EQ(px::MenuKana("x(\x1E" "C)"), QString());
    EXPECT_EQ(px::MenuKana("&File"), QString());
    EXPECT_EQ(px::MenuKana("x(\x1E" "C\x1F\xCB"), QString::fromUtf8("ﾋ"));  // no closing parenthesis
}

class Menu : public ::testing::Test {
protected:
    // A derived fixture passes the name of another menu resource; SetUp builds the bar from
    // whichever name is kept here.
    explicit Menu(const char* menu = "testmenu") : menu_(menu) {}
    void SetUp() override {
        commands.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "PxMenuTest";
        // The result is not checked, because each test registers the same class name again; the
        // window made from it is what is asserted.
        RegisterClass(&wc);
        hwnd_ = CreateWindow("PxMenuTest", "menu", 0x00CE0000, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        // The window must exist by now, since the bar is tied to its handle. The unique_ptr owns
        // the Qt bar.
        bar_.reset(px::QtMenuBar(px::CreateMenuBar(nullptr, menu_, hwnd_)));
        ASSERT_NE(bar_, nullptr);
    }
    void TearDown() override {
        // The link between window and menu is dropped while the handle is still valid. The bar
        // itself goes later, with the fixture object.
        px::ForgetMenu(hwnd_);
        DestroyWindow(hwnd_);
    }
    // Searches depth first: an action's own text is compared before its submenu is entered, and
    // the first match wins. The text must include the "&" of the mnemonic. Gives nullptr when
    // nothing matches.
    QAction* Item(const QList<QAction*>& actions, const QString& text) {
        for (QAction* a : actions) {
            if (a->text() == text) return a;
            if (a->menu())
                if (QAction* found = Item(a->menu()->actions(), text)) return found;
        }
        return nullptr;
    }
    const char* menu_;
    HWND hwnd_ = nullptr;
    std::unique_ptr<QMenuBar> bar_;
};

TEST_F(Menu, PopupsItemsSeparatorsAndMnemonics) {
    QList<QAction*> top = bar_->actions();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(QKeySequence::mnemonic(top[0]->text()), QKeySequence(Qt::ALT | Qt::Key_F));
    EXPECT_EQ(QKeySequence::mnemonic(top[1]->text()), QKeySequence(Qt::ALT | Qt::Key_O));
    QAction* open = top[0]->menu()->actions().at(0);
    EXPECT_EQ(open->text(), QString::fromUtf8("料金ファイルを開く(&O)..."));
    EXPECT_EQ(QKeySequence::mnemonic(open->text()), QKeySequence(Qt::ALT | Qt::Key_O));
    QAction* colours = top[1]->menu()->actions().at(1);
    ASSERT_NE(colours->menu(), nullptr);
    EXPECT_EQ(colours->text(), QString::fromUtf8("カラー(&C)"));
    EXPECT_EQ(colours->menu()->actions().size(), 2);
    QList<QAction*> help = top[2]->menu()->actions();
    // Separators are actions too, so three entries here are two items with a line between them.
    ASSERT_EQ(help.size(), 3);
    EXPECT_TRUE(help[1]->isSeparator());
    EXPECT_FALSE(help[2]->isEnabled());  // GRAYED
    EXPECT_TRUE(Item(top, QString::fromUtf8("1日平均(&A)"))->isChecked());  // CHECKED
    EXPECT_EQ(px::CreateMenuBar(nullptr, "NoSuchMenu", hwnd_), nullptr);
}

TEST_F(Menu, ChoosingAnItemSendsItsCommand) {
    Item(bar_->actions(), QString::fromUtf8("料金ファイルを開く(&O)..."))->trigger();
    Item(bar_->actions(), QString::fromUtf8("グラフ(&G)"))->trigger();
    // No events are processed between the triggers and this check, so each command has to reach
    // Proc within trigger() itself, and in order.
    EXPECT_EQ(commands, (std::vector<WPARAM>{301, 410}));
}

TEST_F(Menu, CheckMarksByCommandId) {
    HMENU menu = GetMenu(hwnd_);
    ASSERT_NE(menu, nullptr);
    QAction* title = Item(bar_->actions(), QString::fromUtf8("タイトル日付表示(&T)"));
    EXPECT_FALSE(title->isChecked());
    // Each step starts from the state the step before left, so the middle one checks an item
    // already checked and must report MF_CHECKED as the previous state.
    struct Step {
        UINT check;
        BOOL previous;
        bool checked;
    } steps[] = {{MF_CHECKED, MF_UNCHECKED, true}, {MF_CHECKED, MF_CHECKED, true}, {MF_UNCHECKED, MF_CHECKED, false}};
    for (const Step& s : steps) {
        EXPECT_EQ(CheckMenuItem(menu, 401, MF_BYCOMMAND | s.check), s.previous);
        EXPECT_EQ(title->isChecked(), s.checked);
        EXPECT_EQ(title->isCheckable(), s.checked);  // no empty box when unchecked
    }
    // Choosing the item does not move its mark: the program does that.
    CheckMenuItem(menu, 401, MF_CHECKED);
    // Qt toggles a checkable action when it is triggered, so this fails if that toggle is left
    // standing.
    title->trigger();
    EXPECT_TRUE(title->isChecked());
    EXPECT_EQ(commands, std::vector<WPARAM>{401});
    // No item has the ID 999, and the answer is then -1 rather than a previous state.
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), -1);
    px::ForgetMenu(hwnd_);
    EXPECT_EQ(GetMenu(hwnd_), nullptr);
}

// With a menu open, a kana key as X sends it (the full-width letter) or as
// the caption holds it (half-width) chooses its item; a key two items share
// moves between them and chooses neither; a submenu's key opens it.
class KanaMenu : public Menu {
protected:
    KanaMenu() : Menu("KanaMenu") {}
    QMenu* Open() {
        QMenu* popup = bar_->actions().at(0)->menu();
        // popup() returns at once, where exec() would block until the menu closed and the test
        // could not type into it.
        popup->popup(QPoint(0, 0));
        return popup;
    }
    static void Type(QWidget* menu, const char* utf8) {
        // The key code is 0, so the text alone tells the menu which key was pressed. The event is
        // sent straight to the widget and does not depend on keyboard focus.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(utf8));
        QApplication::sendEvent(menu, &press);
        QApplication::processEvents();
    }
};

TEST_F(KanaMenu, EitherWidthChoosesTheItem) {
    for (const char* hi : {"ヒ", "ﾋ"}) {
        SCOPED_TRACE(hi);
        commands.clear();
        QMenu* popup = Open();
        Type(popup, hi);
        EXPECT_EQ(commands, std::vector<WPARAM>{502});
        EXPECT_FALSE(popup->isVisible());
    }
}

TEST_F(KanaMenu, AKeyTwoItemsShareMovesBetweenThemAndChoosesNone) {
    QMenu* popup = Open();
    QList<QAction*> items = popup->actions();
    // With nothing active the first press goes to item 0, the second to item 2, which has the same
    // key, and the third wraps round to item 0.
    const std::vector<QAction*> want = {items[0], items[2], items[0]};
    for (QAction* expected : want) {
        Type(popup, "ヘ");
        EXPECT_EQ(popup->activeAction(), expected);
    }
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(popup->isVisible());
    popup->setActiveAction(items[1]);  // from below the first, the next is the second
    Type(popup, "ﾍ");
    EXPECT_EQ(popup->activeAction(), items[2]);
    popup->hide();
}

TEST_F(KanaMenu, ASubmenusKeyOpensItAndItsItemsAnswerTheirOwn) {
    QMenu* popup = Open();
    Type(popup, "カ");
    QMenu* colours = popup->actions().at(3)->menu();
    // The submenu need not be visible as soon as its key is handled, so the event loop runs for up
    // to 5 seconds; after that the assertion fails instead of the test hanging.
    QElapsedTimer waited;
    waited.start();
    while (!colours->isVisible() && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(colours->isVisible());
    Type(colours, "ク");
    EXPECT_EQ(commands, std::vector<WPARAM>{504});
    // A key no item has, and a Latin letter, are left to the menu.
    commands.clear();
    popup = Open();
    Type(popup, "ア");
    EXPECT_TRUE(commands.empty());
    // The Latin letter reaches the same command, 502, as the kana ヒ does, so one item answers to
    // both of its access keys.
    Type(popup, "o");
    EXPECT_EQ(commands, std::vector<WPARAM>{502});
}

}  // namespace
