// The resource compiler: what it reads from good scripts, where it stops on
// bad ones, and the CP932 bytes of the texts.
#include <gtest/gtest.h>

#include "script.h"

namespace {

// A failed parse does not end the test, because EXPECT_TRUE carries on and the Script comes back
// as far as it was filled. Callers therefore assert the sizes of the lists before they index them.
// Icon files are not read here.
pxrc::Script Compile(const std::string& text) {
    pxrc::Script s;
    std::string error;
    EXPECT_TRUE(pxrc::Parse(text, "t.rc", PX_TEST_DATA, s, error)) << error;
    return s;
}

// The outer popup uses braces and the inner one BEGIN and END, so the parser must take either
// spelling inside the other. IDM_X checks a hex #define: 0x12D is 256 + 45 = 301.
TEST(ResourceCompiler, ReadsMenusWithPopupsSeparatorsAndOptions) {
    pxrc::Script s = Compile(R"(
        #define IDM_X 0x12D
        Menu1 MENU DISCARDABLE
        BEGIN
            POPUP "&File" { MENUITEM "Open", IDM_X
                            MENUITEM SEPARATOR
                            POPUP "Sub" BEGIN MENUITEM "Deep", -1, CHECKED GRAYED END }
            MENUITEM "Top", 7, INACTIVE
        END)");
    ASSERT_EQ(s.menus.size(), 1u);
    EXPECT_EQ(s.menus[0].name.text, "Menu1");
    const auto& items = s.menus[0].items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, pxrc::MenuNode::Popup);
    ASSERT_EQ(items[0].children.size(), 3u);
    EXPECT_EQ(items[0].children[0].id, 301);
    EXPECT_EQ(items[0].children[1].kind, pxrc::MenuNode::Separator);
    const auto& deep = items[0].children[2].children.at(0);
    EXPECT_EQ(deep.id, -1);
    // CHECKED is 8 and GRAYED is 1, so options written without a comma between them add up to 9.
    EXPECT_EQ(deep.flags, 8u | 1u);
    EXPECT_EQ(items[1].flags, 2u);
}

TEST(ResourceCompiler, ReadsDialogsInTemplateOrder) {
    pxrc::Script s = Compile(R"(
        DIALOG_A DIALOG 0, 0, 133, 69
        STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
        CAPTION "About"
        BEGIN
            LTEXT "Version", -1, 32, 9, 100, 12
            PUSHBUTTON "OK", 1, 49, 55, 34, 11, WS_TABSTOP
            CONTROL "", -1, "STATIC", 7, 4, 4, 125, 47
            ICON "ICON1", -1, 12, 8, 18, 20
            DEFPUSHBUTTON "Go", 5, 1, 2, 3, 4, NOT WS_TABSTOP | WS_DISABLED
        END
        7 DIALOG 1, 2, 3, 4 STYLE 0x80C80080L BEGIN END)");
    ASSERT_EQ(s.dialogs.size(), 2u);
    const pxrc::DialogRes& d = s.dialogs[0];
    // The names add up from WS_POPUP 0x80000000, WS_CAPTION 0xC00000, WS_SYSMENU 0x80000 and
    // DS_MODALFRAME 0x80. The second dialog writes the same value as one number with an L suffix.
    EXPECT_EQ(d.style, 0x80C80080u);
    EXPECT_EQ(d.caption, "About");
    ASSERT_EQ(d.controls.size(), 5u);
    // Each expected style holds 0x50000000, WS_CHILD | WS_VISIBLE, which the script does not
    // write. The last row checks NOT: DEFPUSHBUTTON gives 1, the 0x10000 of WS_TABSTOP is gone and
    // WS_DISABLED adds 0x08000000, which makes 0x58000001.
    struct Want {
        const char* cls;
        int id;
        uint32_t style;
        int x, y, cx, cy;
    } want[] = {
        {"STATIC", -1, 0x50020000, 32, 9, 100, 12},  // SS_LEFT | WS_GROUP
        {"BUTTON", 1, 0x50010000, 49, 55, 34, 11},   // BS_PUSHBUTTON | WS_TABSTOP
        {"STATIC", -1, 0x50000007, 4, 4, 125, 47},   // SS_BLACKFRAME
        {"STATIC", -1, 0x50000003, 12, 8, 18, 20},   // SS_ICON
        {"BUTTON", 5, 0x58000001, 1, 2, 3, 4},       // BS_DEFPUSHBUTTON, tab stop taken away
    };
    for (size_t i = 0; i < 5; ++i) {
        const pxrc::ControlRes& c = d.controls[i];
        EXPECT_EQ(c.className, want[i].cls) << i;
        EXPECT_EQ(c.id, want[i].id) << i;
        EXPECT_EQ(c.style, want[i].style) << i;
        EXPECT_EQ((std::vector<int>{c.x, c.y, c.cx, c.cy}),
                  (std::vector<int>{want[i].x, want[i].y, want[i].cx, want[i].cy}))
            << i;
    }
    EXPECT_EQ(d.controls[3].text, "ICON1");
    EXPECT_EQ(s.dialogs[1].name.number, 7);
    EXPECT_EQ(s.dialogs[1].style, 0x80C80080u);
}

TEST(ResourceCompiler, TextsBecomeCp932WithEscapesAsBytes) {
    // The raw strings need the delimiter x because a text ending in a bracket and a quote would
    // close a plain one. The second expected literal is split after \x1E, since a C++ hex escape
    // would take the A as a further digit, while the script's escape stops after two.
    struct Case {
        const char* script;  // a caption in the script
        std::string bytes;   // what the program gets
    } cases[] = {
        {R"x("料金ファイルを開く(\x1EO\x1Fﾋ)...")x",
         "\x97\xBF\x8B\xE0\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8A\x4A\x82\xAD(\x1EO\x1F\xCB)..."},
        {R"x("(\x1EA\x1Fﾍ)")x", "(\x1E" "A\x1F\xCD)"},  // "\x1EA" is 0x1E, 'A'
        {R"x("ｶﾀｶﾅ")x", "\xB6\xC0\xB6\xC5"},
        {R"x("a""b\"c\\d\tx\101\x7")x", "a\"b\"c\\d\tx" "A\x07"},
        {R"x("")x", ""},
    };
    for (const Case& c : cases) {
        pxrc::Script s = Compile(std::string("M MENU BEGIN MENUITEM ") + c.script + ", 1 END");
        ASSERT_EQ(s.menus.size(), 1u) << c.script;
        EXPECT_EQ(s.menus[0].items.at(0).text, c.bytes) << c.script;
    }
}

TEST(ResourceCompiler, MistakesNameTheirLine) {
    // Some rows settle which mistake or line is reported. A missing END is blamed on the line
    // where the input runs out, here 5. When a text has no CP932 form and the id is 70000 as well,
    // the text is reported first. M and m count as the same menu name.
    struct Case {
        const char* script;
        const char* error;  // the start of the message
    } cases[] = {
        {"M MENU\nBEGIN\n  MENUITEM \"x\" 1\nEND", "t.rc:3: error: expected ','"},
        {"M MENU\nBEGIN\n  MENUITEM \"x, 1\nEND", "t.rc:3: error: unterminated string"},
        {"M MENU\nBEGIN\n  POPUP \"a\"\n  BEGIN\n", "t.rc:5: error: expected MENUITEM, POPUP or END"},
        {"D DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP | WS_NOPE\nBEGIN\nEND", "t.rc:2: error: unknown name 'WS_NOPE'"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n\n  CONTROL \"\", 1, \"EDIT\", 0, 1, 1, 1, 1\nEND",
         "t.rc:4: error: unsupported control class"},
        {"\n\nI ICON \"missing.ico\"", "t.rc:3: error: cannot open icon file"},
        {"I ICON \"ui_test.rc\"", "t.rc:1: error: \"ui_test.rc\" is not an icon file"},
        {"M MENU\nBEGIN\nMENUITEM \"\\q\", 1\nEND", "t.rc:3: error: unknown escape"},
        {"M MENU BEGIN END\n/* */ m MENU BEGIN END", "t.rc:2: error: duplicate MENU"},
        {"S STRINGTABLE BEGIN END", "t.rc:1: error: unsupported resource type"},
        {"M MENU\nBEGIN\nMENUITEM \"\xFF\", 1\nEND", "t.rc:3: error: text is not UTF-8"},
        {"M MENU\nBEGIN\nMENUITEM \"€\", 70000\nEND", "t.rc:3: error: text is not UTF-8 or has no CP932"},
        {"M MENU\nBEGIN\nMENUITEM \"x\", 70000\nEND", "t.rc:3: error: id out of range"},
        {"#if 1\n", "t.rc:1: error: unsupported directive"},
    };
    for (const Case& c : cases) {
        pxrc::Script s;
        std::string error;
        // LoadIcons runs only after a successful parse, so the error is that of the step that
        // failed first.
        bool ok = pxrc::Parse(c.script, "t.rc", PX_TEST_DATA, s, error) && pxrc::LoadIcons(s, "t.rc", error);
        EXPECT_FALSE(ok) << c.script;
        // With position 0, rfind can match only at the start, so this is a prefix test and the
        // rest of the message may vary.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << "\n  gave: " << error;
    }
}

TEST(ResourceCompiler, IconsAreEmbeddedAndTablesGenerated) {
    pxrc::Script s = Compile("ICON1 ICON DISCARDABLE \"coin.ico\"\nM MENU BEGIN MENUITEM \"&Go\", 1 END");
    std::string error;
    ASSERT_TRUE(pxrc::LoadIcons(s, "t.rc", error)) << error;
    ASSERT_EQ(s.icons.size(), 1u);
    EXPECT_EQ(s.icons[0].data.size(), 766u);
    // The ampersand of "&Go" is 38, octal 046, hence the escape looked for below; the letters
    // after it stay plain.
    std::string cpp = pxrc::Generate(s, "t.rc");
    // Texts are octal escapes, so no execution character set can change them.
    EXPECT_NE(cpp.find("\"\\046Go\""), std::string::npos);
    EXPECT_NE(cpp.find("Register(&script)"), std::string::npos);
}

}  // namespace
