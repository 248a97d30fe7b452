// The base group: CP932 at the toolkit boundary, the KERNEL string helpers
// and MessageBox answered through the test interface.
#include <gtest/gtest.h>

#include "qt/qt.h"
#include "pxtest.h"

TEST(Cp932, ConvertsBothWaysAndReplacesBadBytes) {
    struct Case {
        std::string bytes;
        QString text;
    } cases[] = {
        {"Paxmora", "Paxmora"},
        {"\x97\xbf\x8b\xe0", QString::fromUtf8("料金")},
        {"\xb6", QString::fromUtf8("ｶ")},                     // half-width katakana
        {"\x82\x50\x93\xfa", QString::fromUtf8("１日")},       // full-width digit one
        {"\x81", QString::fromUtf8("\xEF\xBF\xBD")},           // lead byte cut short
        {"a\xa0" "b", QString::fromUtf8("a\xEF\xBF\xBD" "b")},  // unmapped byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(px::FromCp932(c.bytes), c.text) << c.bytes;
        if (!c.text.contains(QChar(0xFFFD))) {
            EXPECT_EQ(px::ToCp932(c.text), c.bytes);
        }
    }
    EXPECT_EQ(px::ToCp932(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), "a?b");  // no CP932 form
}

TEST(Lstr, CopiesAppendsAndCounts) {
    char buf[16];
    EXPECT_EQ(lstrcpy(buf, "Pax"), buf);
    EXPECT_EQ(lstrcat(buf, "mora"), buf);
    EXPECT_STREQ(buf, "Paxmora");
    EXPECT_EQ(lstrlen(buf), 7);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen(nullptr), 0);
}

TEST(MessageBoxTest, RecordsAndAnswersWithoutBlocking) {
    pxtest::MessageBoxCalls().clear();
    pxtest::MessageBoxAnswers().push_back(IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "\x97\xbf\x8b\xe0", "Paxmora", MB_OKCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "again", nullptr, MB_OK), IDOK);
    ASSERT_EQ(pxtest::MessageBoxCalls().size(), 2u);
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].text, "\x97\xbf\x8b\xe0");
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].caption, "Paxmora");
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].style, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(pxtest::MessageBoxCalls()[1].caption, "Error");
}

// The MB_ flags become the box's icon and buttons before the driver sees
// them; its answer is the chosen button's ID as it stands.
TEST(MessageBoxTest, FlagsBecomeIconAndButtons) {
    static px::MessageRequest seen;
    px::Driver d = px::Drv();
    d.messageBox = [](const px::MessageRequest& r) {
        seen = r;
        return r.buttons.back();
    };
    px::SetDriver(&d);
    using I = px::BoxIcon;
    struct Case {
        UINT type;
        I icon;
        std::vector<INT> buttons;
        INT escape;
    } cases[] = {
        {MB_OK, I::None, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONHAND, I::Stop, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, I::Question, {IDYES, IDNO}, 0},
        {MB_OK | MB_ICONEXCLAMATION, I::Exclamation, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONASTERISK, I::Information, {IDOK, IDCANCEL}, IDCANCEL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBox(nullptr, "t", "c", c.type), c.buttons.back()) << c.type;
        EXPECT_EQ(seen.icon, c.icon) << c.type;
        EXPECT_EQ(seen.buttons, c.buttons) << c.type;
        EXPECT_EQ(seen.escape, c.escape) << c.type;
    }
    EXPECT_EQ(seen.text, "t");
    EXPECT_EQ(seen.caption, "c");
    pxtest::Enable();
}

// A driver that fills no entry at all: every call runs on the defaults, as
// without a screen, and nothing waits or crashes.
TEST(DriverDefaults, AnEmptyTableRunsAsWithoutAScreen) {
    static const px::Driver empty{};
    px::SetDriver(&empty);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PxEmptyDriver";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND hwnd = CreateWindow("PxEmptyDriver", "t", WS_OVERLAPPED | WS_CAPTION, 10, 20, 200, 150, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    SetWindowText(hwnd, "u");
    EXPECT_EQ(MessageBox(hwnd, "text", "caption", MB_OK), 0);  // failed, as without a screen
    EXPECT_EQ(DialogBox(nullptr, "NoSuchDialog", hwnd, nullptr), -1);
    CHOOSECOLOR cc{};
    COLORREF custom[16]{};
    cc.lStructSize = sizeof cc;
    cc.lpCustColors = custom;
    EXPECT_FALSE(ChooseColor(&cc));
    DestroyWindow(hwnd);
    PostQuitMessage(3);
    MSG msg{};
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3);
    pxtest::Enable();
}
