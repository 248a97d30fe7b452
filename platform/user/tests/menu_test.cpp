// Menu bars from the menu resource: captions in the dual access-key form,
// mnemonics, check marks and the commands items send.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <vector>

#include "qt/qt.h"
#include "pxtest.h"
#include "user/user.h"

namespace {

std::vector<WPARAM> commands;

LRESULT Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        EXPECT_EQ(lParam, 0);
        commands.push_back(wParam);
        return 0;
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

TEST(MenuText, DualAccessKeyFormShowsTheLatinLetter) {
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

class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        commands.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "PxMenuTest";
        RegisterClass(&wc);
        hwnd_ = CreateWindow("PxMenuTest", "menu", 0x00CE0000, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        bar_.reset(px::QtMenuBar(px::CreateMenuBar(nullptr, "testmenu", hwnd_)));
        ASSERT_NE(bar_, nullptr);
    }
    void TearDown() override {
        px::ForgetMenu(hwnd_);
        DestroyWindow(hwnd_);
    }
    QAction* Item(const QList<QAction*>& actions, const QString& text) {
        for (QAction* a : actions) {
            if (a->text() == text) return a;
            if (a->menu())
                if (QAction* found = Item(a->menu()->actions(), text)) return found;
        }
        return nullptr;
    }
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
    ASSERT_EQ(help.size(), 3);
    EXPECT_TRUE(help[1]->isSeparator());
    EXPECT_FALSE(help[2]->isEnabled());  // GRAYED
    EXPECT_TRUE(Item(top, QString::fromUtf8("1日平均(&A)"))->isChecked());  // CHECKED
    EXPECT_EQ(px::CreateMenuBar(nullptr, "NoSuchMenu", hwnd_), nullptr);
}

TEST_F(Menu, ChoosingAnItemSendsItsCommand) {
    Item(bar_->actions(), QString::fromUtf8("料金ファイルを開く(&O)..."))->trigger();
    Item(bar_->actions(), QString::fromUtf8("グラフ(&G)"))->trigger();
    EXPECT_EQ(commands, (std::vector<WPARAM>{301, 410}));
}

TEST_F(Menu, CheckMarksByCommandId) {
    HMENU menu = GetMenu(hwnd_);
    ASSERT_NE(menu, nullptr);
    QAction* title = Item(bar_->actions(), QString::fromUtf8("タイトル日付表示(&T)"));
    EXPECT_FALSE(title->isChecked());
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
    title->trigger();
    EXPECT_TRUE(title->isChecked());
    EXPECT_EQ(commands, std::vector<WPARAM>{401});
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), -1);
    px::ForgetMenu(hwnd_);
    EXPECT_EQ(GetMenu(hwnd_), nullptr);
}

}  // namespace
