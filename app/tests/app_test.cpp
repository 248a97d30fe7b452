// The program as a whole on Qt's offscreen platform: WINMAIN runs for real,
// a timer drives it through its messages, and the test interface answers
// every dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "PAXMORA.h"
#include "app_fixture.h"
#include "app_runner.h"
#include "charge/charge.h"
#include "pxtest.h"
#include "pxtest_clock.h"
#include "pxtest_profile.h"
#include "settings/settings.h"

using namespace apptest;

namespace {

HINSTANCE const kInstance = TestInstance();

// Lets the program work out the path, with the same instance RunProgram passes to WINMAIN, so a
// test and the program it runs use one settings file.
std::string IniPath() {
    SetIniPath(kInstance);
    return szIniPath;
}

// Drops what the test interface has recorded, such as message boxes shown so far. The charge
// record files on disk are not touched.
void ClearRecords() { pxtest::Reset(); }

// Settings pointing at a record file, everything else as the defaults.
void WriteSettings(const std::string& records, int titleBarDate = 1) {
    // No colour keys are written, so the colours come from the defaults. The path is written
    // without quotes, which suits names that have no blanks at their ends.
    WriteText(IniPath(), "[Window]\r\nX=40\r\nY=30\r\nTitleBarDate=" + std::to_string(titleBarDate) +
                             "\r\n[Path]\r\nZovLogPath=" + records + "\r\n");
}

// The keys of a settings file, sorted (the file groups them by section).
std::vector<std::string> SortedIniKeys(const std::string& path) {
    std::vector<std::string> keys = IniKeys(path);
    std::sort(keys.begin(), keys.end());
    return keys;
}
std::vector<std::string> SortedAllKeys() {
    std::vector<std::string> keys = kAllKeys;
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Whether a paint happened: DrawGraph always draws its texts.
bool Repainted() { return !pxtest::TextCalls().empty(); }

const std::string kCantOpen = "料金記録ファイルが開けません";

// Gives a test the real clock, no settings file and an empty directory, and takes them away again
// afterwards. A test that needs a fixed day sets it before writing records. The program's own
// globals are not reset here; RunProgram resets the window's state, and the rest is set as WINMAIN
// starts up.
class App : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearRecords();
        pxtest::UseRealClock();
        // Without a settings file the record path reads as "ERROR", which makes OnCreate open the
        // file dialog. Tests that don't want that dialog call WriteSettings first.
        std::filesystem::remove(IniPath());
        dir = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        pxtest::UseRealClock();
        std::filesystem::remove(IniPath());
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

// No answer is queued for the file dialog, so it counts as cancelled. OnCreate then leaves the
// path at "ERROR" and still tries to load it, which brings the message box, and WM_DESTROY saves
// that same path.
TEST_F(App, FirstStartOffersTheFileDialogThenShowsAnEmptyGraphAndSavesEveryKey) {
    pxtest::SetToday(2026, 12, 5);
    HWND hMain = nullptr;
    std::string title;
    bool checked = false;
    INT nExit = RunProgram("", [&](HWND hWnd) {
        hMain = hWnd;
        title = TitleUtf8(hWnd);
        checked = TitleDateChecked(hWnd);
        RECT client;
        GetClientRect(hWnd, &client);
        EXPECT_EQ(client.right - client.left, 259);
        EXPECT_EQ(client.bottom - client.top, 236);
    });
    EXPECT_EQ(nExit, 0);

    ASSERT_EQ(pxtest::FileDialogCalls().size(), 1u);
    const pxtest::FileDialogCall& f = pxtest::FileDialogCalls()[0];
    EXPECT_EQ(f.owner, hMain);
    EXPECT_EQ(f.title, "料金記録ファイル選択");
    // The filter has zero bytes inside, so its length has to be given. sizeof counts the literal's
    // closing zero too, and the - 1 takes that one off.
    const std::string filter("料金ファイル(*.*)\0*.*\0", sizeof("料金ファイル(*.*)\0*.*\0") - 1);
    EXPECT_EQ(f.filter.substr(0, filter.size()), filter);
    EXPECT_EQ(f.filterIndex, 1u);
    // OFN_HIDEREADONLY 0x4, OFN_PATHMUSTEXIST 0x800 and OFN_FILEMUSTEXIST 0x1000 together.
    EXPECT_EQ(f.flags, 0x1804u);

    // Cancelled: the file "ERROR" is tried, fails, and the graph is empty.
    ASSERT_EQ(pxtest::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].owner, hMain);
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].text, kCantOpen);
    // The same text spelled as bytes: this check still holds the program to Shift-JIS if both
    // source files were ever saved in another encoding, where the comparison with kCantOpen would
    // go on matching.
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].text,
              "\x97\xbf\x8b\xe0\x8b\x4c\x98\x5e\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8a\x4a"
              "\x82\xaf\x82\xdc\x82\xb9\x82\xf1");  // Shift-JIS
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].caption, "Paxmora");
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].style, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(lMaxCharge, 0);
    EXPECT_EQ(lGoukei, 0);

    EXPECT_EQ(title, "Paxmora - 12/05");
    EXPECT_TRUE(checked);

    EXPECT_EQ(SortedIniKeys(IniPath()), SortedAllKeys());
    auto ini = ReadIni(IniPath());
    EXPECT_EQ(ini["Path/ZovLogPath"], "ERROR");
    // rc outlives the window and still holds the position that WM_DESTROY saved.
    EXPECT_EQ(ini["Window/X"], std::to_string(rc.left));
    EXPECT_EQ(ini["Window/Y"], std::to_string(rc.top));
    EXPECT_EQ(ini["Window/TitleBarDate"], "1");
    EXPECT_EQ(ini["Window/GColorG"], "128");
}

// ReadCmdLine sets its two results only after the last word has passed, so one bad word turns both
// off. In "-L -L" the second "-L" no longer counts as the report switch, isn't "--watch" either,
// and ends the reading with neither set. The long line is cut to 31 characters, and its second
// word, "and", already fails.
TEST_F(App, CommandLineSwitchWritesTheReportInTheCurrentDirectory) {
    const std::string records = dir + "/records.txt";
    WriteRecords(records, {{0, 120}});
    WriteSettings(records);
    const struct {
        const char* arg;
        bool report, watch;
    } cases[] = {
        {"/L", true, false},
        {"-L", true, false},
        {"/l", true, false},
        {"-l", true, false},
        {"/LX", false, false},
        {"L", false, false},
        {"", false, false},
        {"/L and far more than thirty-one characters", false, false},
        {"--watch", false, true},
        {"--watch -L", true, true},
        {"/l --watch", true, true},
        {"-L -L", false, false},
        {"--watch --watch", false, false},
        {"--watch now", false, false},
        {"-watch", false, false},
    };
    const auto cwd = std::filesystem::current_path();
    // The report goes to the current directory, so the runs take place in the test's own one.
    std::filesystem::current_path(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        // A report left by the case before would make this one look as if it had written its own.
        std::filesystem::remove(dir + "/PAXMORA.LOG");
        bool windowUp = false;
        EXPECT_EQ(RunProgram(c.arg, [&](HWND) { windowUp = true; }), 0);
        EXPECT_TRUE(windowUp);
        EXPECT_EQ(std::filesystem::exists(dir + "/PAXMORA.LOG"), c.report);
        EXPECT_EQ(nWatch != 0, c.watch);
    }
    // Must come before TearDown, which removes the directory the process would otherwise still be
    // standing in.
    std::filesystem::current_path(cwd);
    // The report reflects the records (today's 120).
    EXPECT_EQ(lTCharge, 120);
}

// One run goes through the whole menu, and the parts build on each other: the day captured by 401
// decides what 301 reads later, the red set by 410 is looked for in the picture, and the last file
// chosen is the one found in the settings after exit.
TEST_F(App, EveryMenuCommand) {
    const std::string first = dir + "/first.txt", second = dir + "/second.txt";
    pxtest::SetToday(2026, 12, 5);
    WriteRecords(first, {{0, 1000}, {5, 250}, {10, 500}});
    WriteSettings(first);

    INT nExit = RunProgram("", [&](HWND hWnd) {
        EXPECT_EQ(lMaxCharge, 1000);
        EXPECT_EQ(TitleUtf8(hWnd), "Paxmora - 12/05");

        // 401: off shows exactly "Paxmora", on shows the new day again.
        SendMessage(hWnd, WM_COMMAND, IDM_TITLEDATE, 0);
        EXPECT_EQ(TitleUtf8(hWnd), "Paxmora");
        EXPECT_STREQ(szWindowTitle, "Paxmora");
        EXPECT_FALSE(TitleDateChecked(hWnd));
        pxtest::SetToday(2027, 1, 31);
        // Switching the date on goes through SetTitleBarText, which takes the time anew, so the
        // title shows 31 January although the window was created on 5 December. The month has no
        // leading zero.
        SendMessage(hWnd, WM_COMMAND, IDM_TITLEDATE, 0);
        EXPECT_EQ(TitleUtf8(hWnd), "Paxmora - 1/31");
        EXPECT_TRUE(TitleDateChecked(hWnd));
        // That captured the day; 301 below reads with it, not the clock.
        WriteRecords(second, {{0, 30}, {1, 60}});
        // The records above had to be written before this line. With the clock back on 5 December
        // they would carry dates 57 days before the captured 31 January, outside the 30 days of
        // the graph, and the totals expected below would be 0.
        pxtest::SetToday(2026, 12, 5);

        // 410-414: each colour from its dialog; the custom row is white
        // every time; a cancel keeps the colour but still repaints.
        struct {
            WPARAM command;
            COLORREF* color;
            std::optional<COLORREF> answer;
        } colours[] = {{IDM_GCOLOR, &gclr, RGB(255, 0, 0)},
                       {IDM_ACOLOR, &aclr, std::nullopt},
                       {IDM_DCOLOR, &dclr, RGB(1, 2, 3)},
                       {IDM_LCOLOR, &lclr, RGB(4, 5, 6)},
                       {IDM_MCOLOR, &mclr, RGB(7, 8, 9)}};
        for (auto& c : colours) {
            SCOPED_TRACE(c.command);
            const COLORREF before = *c.color;
            pxtest::ColorDialogAnswers().push_back(c.answer);
            // Lets a paint still pending from the step before happen now; otherwise its texts
            // would pass for this command's repaint.
            pxtest::ProcessEvents();
            pxtest::TextCalls().clear();
            SendMessage(hWnd, WM_COMMAND, c.command, 0);
            ASSERT_FALSE(pxtest::ColorDialogCalls().empty());
            const pxtest::ColorDialogCall& call = pxtest::ColorDialogCalls().back();
            EXPECT_EQ(call.owner, hWnd);
            EXPECT_EQ(call.initial, before);
            EXPECT_EQ(call.flags, CC_RGBINIT);
            for (COLORREF custom : call.custom) EXPECT_EQ(custom, RGB(255, 255, 255));
            // A cancelled dialog has no answer, and then the colour must equal the one from
            // before.
            EXPECT_EQ(*c.color, c.answer.value_or(before));
            pxtest::ProcessEvents();
            EXPECT_TRUE(Repainted());
        }
        // Today's bar (index 29, x 238..242, top 15) is now red.
        EXPECT_EQ(PixelAt(hWnd, 240, 114), 0xFF0000u);
        // Today's 1000 is the highest sum, so its bar reaches the top row as well as the foot.
        // PixelAt gives red in the high byte, whereas a COLORREF holds it in the low one.
        EXPECT_EQ(PixelAt(hWnd, 240, 15), 0xFF0000u);

        // 101: Escape and Close leave the About box open; Enter closes it
        // with 1, and the window is repainted before the command returns.
        pxtest::DialogBoxScripts().push_back(
            {{pxtest::DialogAction::Escape, 0}, {pxtest::DialogAction::Close, 0}});
        pxtest::DialogBoxScripts().push_back(
            {{pxtest::DialogAction::Escape, 0}, {pxtest::DialogAction::Enter, 0}});
        SendMessage(hWnd, WM_COMMAND, IDM_ABOUT, 0);
        pxtest::ProcessEvents();
        pxtest::TextCalls().clear();
        SendMessage(hWnd, WM_COMMAND, IDM_ABOUT, 0);
        // No events are processed between the command and this check, so the paint must have come
        // from the UpdateWindow call inside the command. The first box was opened above to use up
        // its script, which ends with the box still open and gives -1.
        EXPECT_TRUE(Repainted());
        ASSERT_EQ(pxtest::DialogBoxCalls().size(), 2u);
        EXPECT_EQ(pxtest::DialogBoxCalls()[0].templateName, "DIALOG_A");
        EXPECT_EQ(pxtest::DialogBoxCalls()[0].parent, hWnd);
        EXPECT_EQ(pxtest::DialogBoxCalls()[0].result, -1);
        EXPECT_EQ(pxtest::DialogBoxCalls()[1].result, 1);

        // 102 and 103: the two help files at their index.
        char szWinDir[256];
        GetWindowsDirectory(szWinDir, sizeof szWinDir);
        SendMessage(hWnd, WM_COMMAND, IDM_HELPINDEX, 0);
        SendMessage(hWnd, WM_COMMAND, IDM_HELPHELP, 0);
        ASSERT_EQ(pxtest::HelpCalls().size(), 2u);
        EXPECT_EQ(pxtest::HelpCalls()[0].file, "PAXMORA.HLP");
        EXPECT_EQ(pxtest::HelpCalls()[1].file, std::string(szWinDir) + "\\WINHELP.HLP");
        // The user reads the name with the file system's separator.
        ASSERT_GE(pxtest::MessageBoxCalls().size(), 2u);
        const std::string& told = pxtest::MessageBoxCalls().back().text;
        EXPECT_NE(told.find("「" + std::string(szWinDir) + "/WINHELP.HLP」"), std::string::npos) << told;
        for (const auto& h : pxtest::HelpCalls()) {
            EXPECT_EQ(h.owner, hWnd);
            EXPECT_EQ(h.command, HELP_INDEX);
            EXPECT_EQ(h.data, 0u);
        }

        // 301: another file is read at once; the next opening offers it
        // again; a cancel changes nothing.
        pxtest::FileDialogAnswers().push_back(second);
        SendMessage(hWnd, WM_COMMAND, IDM_OPEN, 0);
        EXPECT_STREQ(szZovLogPath, second.c_str());
        EXPECT_EQ(lTCharge, 30);
        EXPECT_EQ(lMaxCharge, 60);
        pxtest::FileDialogAnswers().push_back(std::nullopt);
        SendMessage(hWnd, WM_COMMAND, IDM_OPEN, 0);
        // get_open_file_name hands its static buffer to the dialog as the initial name, and the
        // buffer still holds the last choice.
        EXPECT_EQ(pxtest::FileDialogCalls().back().initialName, second);
        EXPECT_STREQ(szZovLogPath, second.c_str());
        EXPECT_EQ(lMaxCharge, 60);

        // A chosen file that cannot be read: the message, zero totals, and
        // the path is still taken (and saved at exit).
        pxtest::FileDialogAnswers().push_back(dir);
        // The answer is a directory, which cannot be read as a record file. OnCommand copies the
        // path before it loads, so the path has changed even though the load fails.
        SendMessage(hWnd, WM_COMMAND, IDM_OPEN, 0);
        ASSERT_FALSE(pxtest::MessageBoxCalls().empty());
        EXPECT_EQ(pxtest::MessageBoxCalls().back().text, kCantOpen);
        EXPECT_STREQ(szZovLogPath, dir.c_str());
        EXPECT_EQ(lMaxCharge, 0);
        EXPECT_EQ(lTCharge, 0);

        // Unknown commands do nothing.
        EXPECT_EQ(SendMessage(hWnd, WM_COMMAND, 999, 0), 0);
    });
    EXPECT_EQ(nExit, 0);

    // The settings are written in WM_DESTROY, so they can be read once RunProgram has returned.
    auto ini = ReadIni(IniPath());
    EXPECT_EQ(ini["Path/ZovLogPath"], dir);
    EXPECT_EQ(ini["Window/TitleBarDate"], "1");
    EXPECT_EQ(ini["Window/GColorR"] + "," + ini["Window/GColorG"] + "," + ini["Window/GColorB"], "255,0,0");
    EXPECT_EQ(ini["Window/AColorR"] + "," + ini["Window/AColorG"] + "," + ini["Window/AColorB"], "0,0,0");
    EXPECT_EQ(ini["Window/MColorR"] + "," + ini["Window/MColorG"] + "," + ini["Window/MColorB"], "7,8,9");
}

// A line break in the path would end its line in the settings file halfway. Blanks at the ends are
// a different matter: the profile functions strip them from a bare value, so such a path is saved
// in quotes.
TEST_F(App, TheChosenRecordFileIsTheOneReadAfterARestart) {
    const std::string first = dir + "/first.txt", blanks = dir + "/ zov.log ";
    WriteRecords(first, {{0, 10}});
    WriteRecords(blanks, {{0, 120}});
    WriteSettings(first);
    RunProgram("", [&](HWND hWnd) {
        // A name with a line break is refused with a message and not used.
        const std::string broken = dir + "/zov\n.log";
        WriteRecords(broken, {{0, 70}});
        pxtest::FileDialogAnswers().push_back(broken);
        SendMessage(hWnd, WM_COMMAND, IDM_OPEN, 0);
        ASSERT_EQ(pxtest::MessageBoxCalls().size(), 1u);
        EXPECT_EQ(pxtest::MessageBoxCalls()[0].text,
                  "選択したファイルのパス名に改行が含まれているため、使用できません。");
        EXPECT_STREQ(szZovLogPath, first.c_str());
        EXPECT_EQ(lTCharge, 10);
        // Blanks at both ends of the name are kept.
        pxtest::FileDialogAnswers().push_back(blanks);
        SendMessage(hWnd, WM_COMMAND, IDM_OPEN, 0);
        EXPECT_EQ(lTCharge, 120);
    });
    // ReadIni returns the text after the equals sign as it stands, so the quotes are part of what
    // it gives. The program gets the path without them.
    EXPECT_EQ(ReadIni(IniPath())["Path/ZovLogPath"], "\"" + blanks + "\"");
    // Clears the message from the refused name, so that the check for no messages below speaks for
    // the second run alone.
    ClearRecords();
    RunProgram("", [&](HWND) {
        EXPECT_STREQ(szZovLogPath, blanks.c_str());
        EXPECT_EQ(lTCharge, 120);
    });
    EXPECT_TRUE(pxtest::MessageBoxCalls().empty());
    // The second run has read the path and saved it again: still one pair of quotes, none added.
    EXPECT_EQ(ReadIni(IniPath())["Path/ZovLogPath"], "\"" + blanks + "\"");
}

TEST_F(App, HelpFromAProgramInADirectoryTooLongForTheBuffer) {
    const std::string records = dir + "/records.txt";
    // An empty record file can still be opened, so the one message box expected at the end is the
    // one about the help file.
    WriteRecords(records, {});
    WriteSettings(records);
    // A Windows directory of 280 bytes, with the help file in it.
    const std::string deep = dir + "/" + std::string(279 - dir.size(), 'w');
    // The name is dir, a slash and 279 - dir.size() letters, which makes 280 whatever the length
    // of dir, as long as dir itself is no longer than 279.
    ASSERT_EQ(deep.size(), 280u);
    std::filesystem::create_directories(deep);
    WriteText(deep + "/WINHELP.HLP", "x");
    RunProgram("", [&](HWND hWnd) {
        pxtest::SetModulePath((deep + "/paxmora").c_str());
        char szWinDir[256];
        // Filled beforehand, so that the zero found in the first byte must have been written by
        // the call.
        memset(szWinDir, 'x', sizeof szWinDir);
        // For a buffer that is too small the result is the size needed, 280 plus the closing zero.
        // In OnCommand 281 + 13 is more than 256, so the bare name is used.
        EXPECT_EQ(GetWindowsDirectory(szWinDir, sizeof szWinDir), 281u);
        EXPECT_EQ(szWinDir[0], '\0');
        SendMessage(hWnd, WM_COMMAND, IDM_HELPHELP, 0);
        pxtest::SetModulePath(nullptr);
    });
    ASSERT_EQ(pxtest::HelpCalls().size(), 1u);
    EXPECT_EQ(pxtest::HelpCalls()[0].file, "WINHELP.HLP");
    ASSERT_EQ(pxtest::MessageBoxCalls().size(), 1u);
    // Found there, and the box names it exactly.
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].text, "ヘルプファイル「WINHELP.HLP」は、この環境では表示できません。");
}

// RunProgram sets nTitleBarDate to 1, and the 0 in the settings replaces it in OnCreate.
// SetTitleBarText is then not called and the title given to CreateWindow stays.
TEST_F(App, TitleWithoutDateWhenSwitchedOff) {
    const std::string records = dir + "/records.txt";
    WriteRecords(records, {});
    WriteSettings(records, 0);
    INT nExit = RunProgram("", [&](HWND hWnd) {
        EXPECT_EQ(TitleUtf8(hWnd), "Paxmora");
        EXPECT_FALSE(TitleDateChecked(hWnd));
    });
    EXPECT_EQ(nExit, 0);
    EXPECT_EQ(ReadIni(IniPath())["Window/TitleBarDate"], "0");
}

TEST_F(App, SizeStaysFixedAndTheLastPositionBeforeMinimizingIsSaved) {
    const std::string records = dir + "/records.txt";
    WriteRecords(records, {{0, 100}});
    WriteSettings(records);
    INT nExit = RunProgram("", [&](HWND hWnd) {
        auto expectFixedSize = [&] {
            RECT client;
            GetClientRect(hWnd, &client);
            EXPECT_EQ(client.right, 259);
            EXPECT_EQ(client.bottom, 236);
        };
        RECT before;
        GetWindowRect(hWnd, &before);
        // A resize is refused while the move goes through.
        MoveWindow(hWnd, 50, 60, 500, 400, TRUE);
        expectFixedSize();  // refused outright, not undone by the next paint
        pxtest::ProcessEvents();
        expectFixedSize();
        RECT moved;
        GetWindowRect(hWnd, &moved);
        EXPECT_EQ(moved.left, 50);
        EXPECT_EQ(moved.top, 60);
        EXPECT_EQ(moved.right - moved.left, before.right - before.left);
        // WM_MOVE has stored the new position; this is what gets saved at exit.
        EXPECT_EQ(rc.left, 50);
        // Minimized and restored: back at the fixed size.
        ShowWindow(hWnd, SW_MINIMIZE);
        pxtest::ProcessEvents();
        EXPECT_TRUE(IsIconic(hWnd));
        // While the window was minimized WM_WINDOWPOSCHANGING set nSizeChange, so the restore may
        // change the size. The next paint puts the fixed size back and clears the flag, after
        // which resizes are refused again.
        ShowWindow(hWnd, SW_RESTORE);
        pxtest::ProcessEvents();
        EXPECT_FALSE(IsIconic(hWnd));
        expectFixedSize();
        // Closed while minimized: the position from before is kept.
        ShowWindow(hWnd, SW_MINIMIZE);
        pxtest::ProcessEvents();
    });
    EXPECT_EQ(nExit, 0);
    auto ini = ReadIni(IniPath());
    // WM_MOVE leaves rc alone while the window is an icon, so closing it in that state saves 50
    // and 60, not the icon's place.
    EXPECT_EQ(ini["Window/X"], "50");
    EXPECT_EQ(ini["Window/Y"], "60");
}

TEST_F(App, AboutProcHandlesOnlyInitAndOk) {
    // Not a real window. The messages below don't use the handle; IDOK would pass it to EndDialog
    // and is left to the run with the real box.
    HWND hdlg = reinterpret_cast<HWND>(0x7777);
    EXPECT_TRUE(ABOUTPROC(hdlg, WM_INITDIALOG, 0, 0));
    EXPECT_FALSE(ABOUTPROC(hdlg, WM_COMMAND, IDCANCEL, 0));
    EXPECT_FALSE(ABOUTPROC(hdlg, WM_CLOSE, 0, 0));
}

TEST_F(App, NoMainWindowMeansOneLineOnStderrAndAFailureExit) {
    // A class nobody registered: CreateWindow fails.
    char szSaved[8];
    std::memcpy(szSaved, szClassNme, sizeof szSaved);
    // Seven letters and the closing zero fill the eight bytes exactly.
    std::memcpy(szClassNme, "Nowhere", 8);
    ::testing::internal::CaptureStderr();
    // A previous instance is given so that WINMAIN skips RegisterClass; otherwise it would
    // register the new name and the window would be created. It returns before the message loop,
    // so no script is needed to end it.
    INT nExit = WINMAIN(kInstance, kInstance, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    std::string err = ::testing::internal::GetCapturedStderr();
    // Later runs create their window under the name registered first, so it has to be back.
    std::memcpy(szClassNme, szSaved, sizeof szSaved);
    EXPECT_NE(nExit, 0);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("window"), std::string::npos) << err;
}

TEST_F(App, ThePointersTipIsTheDayUnderItAndNothingElsewhereAndThePictureStays) {
    pxtest::SetToday(2026, 12, 6);
    WriteRecords(dir + "/records.txt", {{0, 1130}, {2, 40}});
    WriteSettings(dir + "/records.txt");
    // A day's place is 7 pixels wide and the first begins at 34. For x = 226, (226 - 34) / 7 gives
    // 27, whose place runs from 34 + 27 * 7 = 223 up to but not including 230: two days before
    // today, 12/04. x = 244 would give 30, one past today's 29.
    const struct {
        int x, y;
        const char* tip;  // "" for none
        RECT place;
    } cases[] = {
        {240, 100, "12/06  1130 円", {237, 14, 244, 119}},  // today's bar
        {240, 20, "12/06  1130 円", {237, 14, 244, 119}},   // above it, in its place
        {226, 112, "12/04  40 円", {223, 14, 230, 119}},    // a short bar
        {36, 60, "11/07  0 円", {34, 14, 41, 119}},         // the oldest day, no bar
        {41, 60, "11/08  0 円", {41, 14, 48, 119}},         // the gap belongs to the next day
        {30, 60, "", {}},                                   // the axis
        {10, 14, "", {}},                                   // its values
        {240, 122, "", {}},                                 // the day labels
        {150, 150, "", {}},                                 // the summary
        {244, 100, "", {}},                                 // right of today
    };
    RunProgram("", [&](HWND hWnd) {
        const std::vector<unsigned> before = Picture(hWnd);
        // From here on any text drawn means that a tip has caused a repaint, which the end of the
        // test rules out.
        pxtest::TextCalls().clear();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
            SendMessage(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(WORD(c.x), WORD(c.y)));
            RECT place{};
            EXPECT_EQ(TipText(hWnd, &place), c.tip);
            if (*c.tip == '\0') continue;
            EXPECT_EQ(place.left, c.place.left);
            EXPECT_EQ(place.top, c.place.top);
            EXPECT_EQ(place.right, c.place.right);
            EXPECT_EQ(place.bottom, c.place.bottom);
        }
        pxtest::ProcessEvents();
        EXPECT_FALSE(Repainted());
        EXPECT_EQ(Picture(hWnd), before);
    });
}

// Runs the program's events until `done` holds, for at most 10 seconds.
template <class F>
bool Until(F done) {
    for (int i = 0; i < 1000 && !done(); i++) {
        pxtest::ProcessEvents();
        usleep(10000);
    }
    // Asked once more, because the last round of events may have made it true.
    return done();
}

// The line is made by WriteRecords in a side file, so its format is the same as in the other
// records. Binary append mode keeps its CR LF and adds to the existing file instead of replacing
// it.
void AppendRecord(const std::string& path, int daysBack, long yen) {
    WriteRecords(path + ".line", {{daysBack, yen}});
    const std::string line = ReadText(path + ".line");
    std::filesystem::remove(path + ".line");
    FILE* fp = fopen(path.c_str(), "ab");
    ASSERT_NE(fp, nullptr);
    fwrite(line.data(), 1, line.size(), fp);
    fclose(fp);
}

TEST_F(App, WithWatchEveryKindOfChangeIsReadAndWithoutItNone) {
    pxtest::SetToday(2026, 12, 5);
    const std::string records = dir + "/records.txt";
    // The steps run in this order and each starts from the file the one before left: 100 + 20 =
    // 120, then + 3 = 123. After "removed" the total stays at 33, since a failed read keeps the
    // old figures. A change within a second of a read is noted in nReadAgain and read when that
    // second is over.
    const struct {
        const char* name;
        std::function<void()> change;
        LONG lToday;
    } steps[] = {
        {"appended", [&] { AppendRecord(records, 0, 20); }, 120},
        {"appended again within the second", [&] { AppendRecord(records, 0, 3); }, 123},
        {"rewritten in place", [&] { WriteRecords(records, {{0, 7}}); }, 7},
        {"replaced by a rename",
         [&] {
             // The rename puts a different file under the same name, so a watch tied to the old
             // file alone would miss it.
             WriteRecords(records + ".tmp", {{0, 33}});
             std::filesystem::rename(records + ".tmp", records);
         },
         33},
        {"removed", [&] { std::filesystem::remove(records); }, 33},
        {"made again", [&] { WriteRecords(records, {{0, 44}}); }, 44},
        {"made a link to a file elsewhere",
         [&] {
             std::filesystem::create_directories(dir + "/data");
             WriteRecords(dir + "/data/zov.log", {{0, 55}});
             std::filesystem::remove(records);
             // The path in the settings stays the same, but from here on the changes happen in
             // another directory, where the link points.
             std::filesystem::create_symlink(dir + "/data/zov.log", records);
         },
         55},
        {"the link's file replaced by a rename there",
         [&] {
             WriteRecords(dir + "/data/zov.tmp", {{0, 66}});
             std::filesystem::rename(dir + "/data/zov.tmp", dir + "/data/zov.log");
         },
         66},
        {"appended there", [&] { AppendRecord(dir + "/data/zov.log", 0, 4); }, 70},
    };
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "--watch" : "without --watch");
        ClearRecords();
        // In the second round the name is still the link the first round made, so this writes
        // through it into data/zov.log.
        WriteRecords(records, {{0, 100}});
        WriteSettings(records);
        RunProgram(watch ? "--watch" : "", [&](HWND) {
            EXPECT_EQ(lTCharge, 100);
            if (!watch) {
                // A watch would have its news at once: a few rounds of events suffice.
                AppendRecord(records, 0, 20);
                for (int i = 0; i < 5; i++) pxtest::ProcessEvents();
                EXPECT_EQ(lTCharge, 100);
                return;
            }
            for (const auto& step : steps) {
                SCOPED_TRACE(step.name);
                step.change();
                EXPECT_TRUE(Until([&] { return lTCharge == step.lToday; })) << lTCharge;
            }
        });
        // The file away for a moment said nothing.
        EXPECT_TRUE(pxtest::MessageBoxCalls().empty());
    }
}

TEST_F(App, WithWatchMidnightMovesTheDaysTheTotalsAndTheTitleAndAClockSetWithinTheDayNothing) {
    pxtest::SetToday(2026, 12, 5);
    const std::string records = dir + "/records.txt";
    // The 500 is dated 6 December, a day ahead of the clock, so the first reading leaves it out of
    // today's total.
    WriteRecords(records, {{0, 1000}, {-1, 500}});
    WriteSettings(records);
    RunProgram("--watch", [&](HWND hWnd) {
        EXPECT_EQ(TitleUtf8(hWnd), "Paxmora - 12/05");
        EXPECT_EQ(lTCharge, 1000);
        // The clock set within the same day: nothing moves, nothing is painted.
        pxtest::ProcessEvents();
        pxtest::TextCalls().clear();
        // Sent by hand, so nobody waits for midnight. OnMidnight finds the newest day key equal to
        // szToday and skips the reading and the painting.
        SendMessage(hWnd, WM_TIMER, IDT_MIDNIGHT, 0);
        pxtest::ProcessEvents();
        EXPECT_FALSE(Repainted());
        EXPECT_EQ(lTCharge, 1000);
        // The next day.
        pxtest::SetToday(2026, 12, 6);
        SendMessage(hWnd, WM_TIMER, IDT_MIDNIGHT, 0);
        pxtest::ProcessEvents();
        EXPECT_TRUE(Repainted());
        EXPECT_EQ(TitleUtf8(hWnd), "Paxmora - 12/06");
        EXPECT_STREQ(szToday, "26/12/06");
        EXPECT_EQ(lTCharge, 500);
        // Index 29 is today, so the 1000 has moved one place down to 28.
        EXPECT_EQ(lDayCharge[29], 500);
        EXPECT_EQ(lDayCharge[28], 1000);
    });
}

}  // namespace
