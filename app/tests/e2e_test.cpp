// The real program under X11 (the Xvfb of the test command): started as a
// process, looked at with xdotool and xshot, closed as a window manager
// closes windows.
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app_fixture.h"
#include "e2e_harness.h"
#include "pxtest_support.h"
#include "x11_client.h"

using namespace apptest;
using namespace e2e;
namespace fs = std::filesystem;

namespace {

TEST_F(EndToEnd, FirstStartAsksForTheFileBeforeTheWindowThenWarnsAndShowsAnEmptyGraph) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(false);  // keystrokes below
    Program p(dir, screen.name);
    p.Start();
    // The file dialog comes first, with no main window on screen yet.
    std::string dlg;
    ASSERT_TRUE(WaitFor([&] {
        std::string all = p.FindAll(".");
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\n', at);
            std::string id = all.substr(at, end - at);
            if (!id.empty() && p.Name(id).rfind("Paxmora", 0) != 0) dlg = id;
            at = end == std::string::npos ? all.size() : end + 1;
        }
        return !dlg.empty();
    }, kStartMs)) << "no file dialog";
    EXPECT_EQ(p.Find("^Paxmora"), "");
    p.Key(dlg, "Escape");
    // Then the message (caption exactly "Paxmora"), answered with Enter.
    std::string box = p.WaitWindow("^Paxmora$");
    ASSERT_NE(box, "") << "no message box";
    // Its owner is not on screen yet, so it is centred on the 1024 x 768 screen.
    std::string geometry;
    EXPECT_TRUE(WaitFor([&] {
        geometry = Sh(p.display, "xdotool getwindowgeometry --shell " + box);
        auto value = [&](const std::string& key) {
            size_t at = geometry.find(key + "=");
            return at == std::string::npos ? -10000 : std::atoi(geometry.c_str() + at + key.size() + 1);
        };
        return std::abs(value("X") + value("WIDTH") / 2 - 512) <= 1 &&
               std::abs(value("Y") + value("HEIGHT") / 2 - 384) <= 1;
    }, 5000)) << geometry;
    p.Key(box, "Return");
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "") << "no main window";
    QImage img;
    int top = -1;
    WaitFor([&] { return (top = ClientTop(img = p.Grab(win))) >= 0; });
    ASSERT_GE(top, 0);
    for (int x = 35; x < 245; ++x) EXPECT_FALSE(Green(img.pixel(x, top + 110))) << x;
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
    EXPECT_EQ(ReadIni(p.Ini())["Path/ZovLogPath"], "ERROR");
}

TEST_F(EndToEnd, SwitchLWritesTheReportAndTheWindowShowsTheRecords) {
    PXTEST_NEED_XVFB();
    // Today 1000 (index 29), 5 days back 250 (24), 10 days back 500 (19).
    WriteRecords(dir + "/records.txt", {{0, 1000}, {5, 250}, {10, 500}});
    WriteSettings();
    Program p(dir, Display());
    p.Start("/L");
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "") << "no main window";
    EXPECT_TRUE(fs::exists(dir + "/PAXMORA.LOG"));
    EXPECT_EQ(p.Name(win), TodayTitle());

    QImage img;
    int top = -1;
    WaitFor([&] { return (top = ClientTop(img = p.Grab(win))) >= 0; });
    ASSERT_GE(top, 0);
    // The client area is exactly 259 x 236 under the menu bar.
    EXPECT_EQ(img.width(), 259);
    EXPECT_EQ(img.height() - top, 236);
    // Bars: index i spans x 35+7i .. 39+7i, from its top down to y 114.
    const struct { int index, top; } bars[] = {{29, 15}, {24, 90}, {19, 65}};
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        int want = -1;
        for (const auto& b : bars)
            if (b.index == i) want = b.top;
        const int x = 37 + 7 * i;
        if (want < 0) {
            EXPECT_FALSE(Green(img.pixel(x, top + 114)));
            continue;
        }
        EXPECT_TRUE(Green(img.pixel(x, top + want)));
        EXPECT_TRUE(Green(img.pixel(x, top + 114)));
        EXPECT_FALSE(Green(img.pixel(x, top + want - 1)));
        EXPECT_FALSE(Green(img.pixel(x, top + 115)));
        EXPECT_TRUE(Green(img.pixel(35 + 7 * i, top + 100)));
        EXPECT_TRUE(Green(img.pixel(39 + 7 * i, top + 100)));
        EXPECT_FALSE(Green(img.pixel(40 + 7 * i, top + 100)));
    }
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
}

TEST_F(EndToEnd, APipeNamedLikeTheReportDoesNotHoldTheStart) {
    PXTEST_NEED_XVFB();
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings();
    ASSERT_EQ(mkfifo((dir + "/PAXMORA.LOG").c_str(), 0600), 0);
    Program p(dir, Display());
    p.Start("-L");
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "") << "the start waited on the pipe";
    EXPECT_EQ(fs::status(dir + "/PAXMORA.LOG").type(), fs::file_type::fifo);
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
}

TEST_F(EndToEnd, WithNoPlaceBesideTheProgramTheSettingsAreInTheUsersDirectory) {
    PXTEST_NEED_XVFB();
    // The program in a directory nobody may write to, no settings file beside it.
    fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    WriteRecords(dir + "/records.txt", {{0, 100}});
    const std::string bin = dir + "/bin", own = dir + "/cfg/paxmora/paxmora.ini";
    fs::create_directories(bin);
    fs::create_directories(dir + "/cfg/paxmora");
    WriteText(own, "[Window]\nX=20\nY=30\nTitleBarDate=0\n[Path]\nZovLogPath=" + dir + "/records.txt\n");
    if (getuid() == 0) {
        for (const std::string& path : {dir + "/cfg", dir + "/cfg/paxmora", own})
            ASSERT_EQ(chown(path.c_str(), pxtest::kNobody, pxtest::kNobody), 0);
    }
    Program p(dir, Display(), bin);
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    p.env = {{"XDG_CONFIG_HOME", dir + "/cfg"}};
    p.ordinaryUser = true;
    p.Start();
    std::string win = p.WaitWindow("^Paxmora");
    ASSERT_NE(win, "") << "no main window (or the file dialog of a first start)";
    EXPECT_EQ(p.Name(win), "Paxmora");  // the title setting came from that file
    EXPECT_TRUE(p.MoveTo(win, 123, 145));
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
    auto ini = ReadIni(own);
    EXPECT_EQ(ini["Window/X"], "123");
    EXPECT_EQ(ini["Path/ZovLogPath"], dir + "/records.txt");
    EXPECT_FALSE(fs::exists(bin + "/paxmora.ini"));
    fs::permissions(bin, fs::perms::owner_all);
}

// A program named TOOL.INI would be its own settings file beside itself: it
// never writes there, keeps its settings in the user's own file, and starts
// again as it did.
TEST_F(EndToEnd, AProgramNamedLikeItsSettingsFileIsNeverWrittenOver) {
    PXTEST_NEED_XVFB();
    WriteRecords(dir + "/records.txt", {{0, 100}});
    const std::string own = dir + "/cfg/paxmora/TOOL.INI", tool = dir + "/TOOL.INI";
    fs::create_directories(dir + "/cfg/paxmora");
    WriteText(own, "[Path]\nZovLogPath=" + dir + "/records.txt\n");
    Program p(dir, Display());
    fs::rename(p.exe, tool);
    p.exe = tool;
    p.env = {{"XDG_CONFIG_HOME", dir + "/cfg"}};
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        p.Start();
        std::string win = p.WaitWindow("^Paxmora - ");
        ASSERT_NE(win, "") << "no main window";
        EXPECT_TRUE(p.MoveTo(win, 123, 145));
        p.Close(win);
        EXPECT_EQ(p.Wait(), 0);
        EXPECT_EQ(ReadIni(own)["Window/X"], "123");
        EXPECT_TRUE(ReadText(tool) == ReadText(PAXMORA_EXE)) << "the program was written over";
    }
}

TEST_F(EndToEnd, HelpWorksFromADirectoryTooLongForTheWindowsDirectoryBuffer) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(false);  // keystrokes below
    WriteRecords(dir + "/records.txt", {});
    const std::string deep = dir + "/" + std::string(279 - dir.size(), 'w');  // 280 bytes
    fs::create_directories(deep);
    WriteText(deep + "/WINHELP.HLP", "x");
    // Too long for a settings file beside it as well: that is in the user's directory.
    fs::create_directories(dir + "/cfg/paxmora");
    WriteText(dir + "/cfg/paxmora/paxmora.ini", "[Path]\nZovLogPath=" + dir + "/records.txt\n");
    Program p(dir, screen.name, deep);
    // In a locale without UTF-8 (LANG unset, as on a fresh system) too, the
    // box's Japanese title reaches every title property (found by it below).
    p.env = {{"XDG_CONFIG_HOME", dir + "/cfg"}, {"LANG", ""}, {"LC_ALL", ""}, {"LC_CTYPE", ""}};
    p.Start();
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    // Alt+H opens "&Help"; H is the access key of its second item.
    Sh(p.display, "xdotool windowfocus --sync " + win + " key --delay 100 alt+h h");
    std::string box = p.WaitWindow("^ヘルプ$");
    ASSERT_NE(box, "") << "no help message box";
    p.Key(box, "Return");
    EXPECT_TRUE(WaitFor([&] { return p.Find("^ヘルプ$").empty(); }));
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
}

TEST_F(EndToEnd, HelpShowsTheDocumentsInAWindowOfTheirOwnThatEscapeCloses) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(false);  // keystrokes below
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings();
    Program p(dir, screen.name);
    for (const char* name : {"PAXMORA.HLP", "WINHELP.HLP"})
        fs::copy_file(std::string(PAXMORA_DIR) + "/" + name, dir + "/" + name);
    p.Start();
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    // Alt+H opens "&Help"; C and H are the access keys of its two items.
    const struct {
        const char* key;
        const char* title;
    } cases[] = {{"c", "^Paxmora ヘルプ$"}, {"h", "^ヘルプの使い方$"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Sh(p.display, "xdotool windowfocus --sync " + win + " key --delay 100 alt+h " + c.key);
        std::string help = p.WaitWindow(c.title);
        ASSERT_NE(help, "") << "no help window";
        EXPECT_EQ(p.Find("^ヘルプ$"), "") << "the old message instead";
        // Text on it: many dark pixels on the white page.
        QImage img;
        int dark = 0;
        EXPECT_TRUE(WaitFor([&] {
            img = p.Grab(help);
            dark = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 96;
            return img.width() >= 400 && img.height() >= 300 && dark > 2000;
        })) << img.width() << "x" << img.height() << ", " << dark << " dark pixels";
        p.Key(help, "Escape");
        EXPECT_TRUE(WaitFor([&] { return p.Find(c.title).empty(); })) << "Escape left it open";
    }
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
}

TEST_F(EndToEnd, ATipWithTheDaysFigureComesOverABarAndGoesOverTheSummary) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(false);  // the pointer moves below
    WriteRecords(dir + "/records.txt", {{0, 1130}});
    WriteSettings();
    Program p(dir, screen.name);
    p.Start();
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    QImage before;
    int top = -1;
    WaitFor([&] { return (top = ClientTop(before = p.Grab(win))) >= 0; });
    ASSERT_GE(top, 0);
    // A tip's light yellow on the whole screen.
    const std::string root = Sh(screen.name, "xwininfo -root | awk '/Window id/{print $4}'");
    auto tipPixels = [&] {
        QImage all = p.Grab(root);
        int n = 0;
        for (int y = 0; y < all.height(); ++y)
            for (int x = 0; x < all.width(); ++x) n += (all.pixel(x, y) & 0xFFFFFF) == 0xFFFFDC;
        return n;
    };
    ASSERT_EQ(tipPixels(), 0);
    Sh(screen.name, "xdotool mousemove --window " + win + " 240 " + std::to_string(top + 100));
    EXPECT_TRUE(WaitFor([&] { return tipPixels() > 300; })) << "no tip over today's bar";
    Sh(screen.name, "xdotool mousemove --window " + win + " 150 " + std::to_string(top + 150));
    EXPECT_TRUE(WaitFor([&] { return tipPixels() == 0; })) << "the tip stayed over the summary";
    EXPECT_EQ(p.Grab(win), before) << "the picture changed";
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
}

TEST_F(EndToEnd, WithWatchAnAppendedRecordIsPaintedAndWithoutItNever) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(false);  // keystrokes below
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "--watch" : "without --watch");
        WriteRecords(dir + "/records.txt", {{0, 1000}});
        WriteSettings();
        Program p(dir, screen.name);
        p.Start(watch ? "--watch" : "");
        std::string win = p.WaitWindow("^Paxmora - ");
        ASSERT_NE(win, "");
        int top = -1;
        WaitFor([&] { return (top = ClientTop(p.Grab(win))) >= 0; });
        ASSERT_GE(top, 0);
        // Five days back, as tall as today's: the top of bar 24.
        auto fifthDayBack = [&] { return Green(p.Grab(win).pixel(37 + 7 * 24, top + 20)); };
        EXPECT_FALSE(fifthDayBack());
        WriteRecords(dir + "/records.new", {{5, 1000}});
        {
            FILE* fp = fopen((dir + "/records.txt").c_str(), "ab");
            ASSERT_NE(fp, nullptr);
            const std::string line = ReadText(dir + "/records.new");
            fwrite(line.data(), 1, line.size(), fp);
            fclose(fp);
        }
        if (watch) {
            EXPECT_TRUE(WaitFor(fifthDayBack)) << "the appended record was not painted";
        } else {
            // The title date switched off (Option, then T) shows that the
            // program went on after the append; the bar is still not there.
            Sh(p.display, "xdotool windowfocus --sync " + win + " key --delay 100 alt+o t");
            EXPECT_TRUE(WaitFor([&] { return p.Name(win) == "Paxmora"; }));
            EXPECT_FALSE(fifthDayBack());
        }
        p.Close(win);
        EXPECT_EQ(p.Wait(), 0);
    }
}

TEST_F(EndToEnd, WithWatchMidnightRollsTheTitleAndTheGraphOverToTheNewDay) {
    PXTEST_NEED_XVFB();
    const std::string faketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    ASSERT_TRUE(fs::exists(faketime)) << "faketime is not installed (tools/deps.sh)";
    // The last seconds of 5 December 2026, a clock that runs on from there.
    WriteText(dir + "/records.txt", "26/12/05 10:00:00 0312345678       1000 01:00\r\n"
                                    "26/12/06 10:00:00 0312345678        500 01:00\r\n");
    WriteSettings();
    Program p(dir, Display());
    const char* asan = std::getenv("ASAN_OPTIONS");
    p.env = {{"LD_PRELOAD", faketime},
             {"FAKETIME", "@2026-12-05 23:59:45"},
             {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
             {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"}};
    p.Start("--watch");
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    ASSERT_EQ(p.Name(win), "Paxmora - 12/05") << "started too late to see midnight";
    QImage img;
    int top = -1;
    WaitFor([&] { return (top = ClientTop(img = p.Grab(win))) >= 0; });
    ASSERT_GE(top, 0);
    // Today (bar 29) 1000 at full height, no bar for the day before.
    EXPECT_TRUE(Green(img.pixel(37 + 7 * 29, top + 20)));
    EXPECT_FALSE(Green(img.pixel(37 + 7 * 28, top + 100)));
    EXPECT_TRUE(WaitFor([&] { return p.Name(win) == "Paxmora - 12/06"; }, 40000)) << p.Name(win);
    // Then 6 December is today with 500 (half height), 5 December the day before.
    EXPECT_TRUE(WaitFor([&] {
        img = p.Grab(win);
        return Green(img.pixel(37 + 7 * 29, top + 70)) && !Green(img.pixel(37 + 7 * 29, top + 60)) &&
               Green(img.pixel(37 + 7 * 28, top + 20));
    }));
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
}

TEST_F(EndToEnd, ASettingsFileIsSavedWhereTheUserMayWriteItAndOnlyThere) {
    PXTEST_NEED_XVFB();
    // The program in a directory nobody may write to, its settings file
    // beside it: the user's own and writable, then read-only.
    fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    WriteRecords(dir + "/records.txt", {{0, 100}});
    const std::string bin = dir + "/bin", ini = bin + "/paxmora.ini";
    fs::create_directories(bin);
    const std::string before = "[Window]\nX=20\nY=30\n[Path]\nZovLogPath=" + dir + "/records.txt\n";
    const fs::perms readOnlyDir = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    for (bool writable : {true, false}) {
        SCOPED_TRACE(writable);
        fs::permissions(bin, fs::perms::owner_all);
        WriteText(ini, before);
        if (getuid() == 0) {
            ASSERT_EQ(chown(ini.c_str(), pxtest::kNobody, pxtest::kNobody), 0);
        }
        fs::permissions(ini, writable ? fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read
                                      : fs::perms::owner_read | fs::perms::others_read);
        Program p(dir, Display(), bin);
        fs::permissions(bin, readOnlyDir);
        p.ordinaryUser = true;
        p.Start();
        std::string win = p.WaitWindow("^Paxmora - ");
        ASSERT_NE(win, "");
        EXPECT_TRUE(p.MoveTo(win, 123, 145));
        p.Close(win);
        EXPECT_EQ(p.Wait(), 0);
        auto saved = ReadIni(ini);
        EXPECT_EQ(saved["Window/X"], writable ? "123" : "20");
        EXPECT_EQ(saved["Path/ZovLogPath"], dir + "/records.txt");
        EXPECT_EQ(saved.count("Window/GColorG"), writable ? 1u : 0u);
        EXPECT_EQ(std::distance(fs::directory_iterator(bin), fs::directory_iterator()), 2);  // no temporary file
    }
    fs::permissions(bin, fs::perms::owner_all);
}

// The file and colour dialogs keep nothing of their own (history, last
// directory, custom colours): after both have been open the user's home
// holds no file, and the program's directory only its settings besides what
// was there.
TEST_F(EndToEnd, TheDialogsLeaveNoFileOfTheToolkitBehind) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(false);  // keystrokes below
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings();
    const std::string home = dir + "/home";
    fs::create_directories(home);
    Program p(dir, screen.name);
    p.env = {{"HOME", home}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}};
    p.Start();
    const std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    const struct {
        const char* keys;
        const char* title;
    } dialogs[] = {{"alt+f o", "^料金記録ファイル選択$"}, {"alt+o c g", "^色の設定$"}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.title);
        std::string box;
        for (int attempt = 0; attempt < 5 && box.empty(); ++attempt) {
            p.Key(win, std::string("--delay 100 ") + d.keys);
            WaitFor([&] { return !(box = p.Find(d.title)).empty(); }, 3000);
        }
        ASSERT_NE(box, "");
        p.Key(box, "Escape");
        EXPECT_TRUE(WaitFor([&] { return p.Find(d.title).empty(); }));
    }
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
    std::vector<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_directory() && !entry.is_socket()) made.push_back(fs::relative(entry.path(), dir));
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"paxmora", "paxmora.ini", "records.txt", "stderr.txt"}));
}

TEST_F(EndToEnd, TitleSwitchedOffIsExactlyPaxmora) {
    PXTEST_NEED_XVFB();
    WriteRecords(dir + "/records.txt", {});
    // "TitleBarDate=" with nothing after it reads 0 as well.
    for (const char* value : {"0", ""}) {
        SCOPED_TRACE(value);
        WriteSettings(value);
        Program p(dir, Display());
        p.Start();
        std::string win = p.WaitWindow("^Paxmora");
        ASSERT_NE(win, "");
        EXPECT_EQ(p.Name(win), "Paxmora");
        p.Close(win);
        EXPECT_EQ(p.Wait(), 0);
        EXPECT_EQ(ReadIni(p.Ini())["Window/TitleBarDate"], "0");
    }
}

TEST_F(EndToEnd, ResizingChangesNothingMovingIsSavedAndCloseWritesEveryKey) {
    PXTEST_NEED_XVFB();
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings();
    Program p(dir, Display());
    p.Start();
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    std::string size;
    WaitFor([&] { return !(size = Sh(p.display, std::string(XSHOT_EXE) + " size " + win)).empty(); });
    // Without a window manager the new size is there at once; the program
    // then puts its own back.
    Sh(p.display, "xdotool windowsize " + win + " 500 420");
    EXPECT_TRUE(WaitFor([&] { return Sh(p.display, std::string(XSHOT_EXE) + " size " + win) == size; }));
    EXPECT_TRUE(p.MoveTo(win, 123, 145));
    EXPECT_EQ(Sh(p.display, std::string(XSHOT_EXE) + " size " + win), size);
    // Closed right after the move: the platform takes the move in first.
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
    std::vector<std::string> keys = IniKeys(p.Ini()), all = kAllKeys;
    std::sort(keys.begin(), keys.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(keys, all);
    auto ini = ReadIni(p.Ini());
    EXPECT_EQ(ini["Window/X"], "123");
    EXPECT_EQ(ini["Window/Y"], "145");
}

TEST_F(EndToEnd, UnderAWindowManagerSizeStaysAndMinimizedCloseKeepsThePosition) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(true);
    WriteRecords(dir + "/records.txt", {{0, 100}});
    // Position saved by a plain move and close, then by move, minimize and close.
    std::string saved[2];
    for (int minimize = 0; minimize < 2; ++minimize) {
        SCOPED_TRACE(minimize);
        WriteSettings();
        Program p(dir, screen.name);
        p.Start();
        std::string win = p.WaitWindow("^Paxmora - ");
        ASSERT_NE(win, "");
        std::string size;
        WaitFor([&] { return !(size = Sh(p.display, std::string(XSHOT_EXE) + " size " + win)).empty(); });
        // Once painted the window tells the window manager its size is
        // fixed; a resize through the manager then changes nothing, and
        // moving works.  (A size undone later would send the old place
        // with it.)
        void* x = xclient::Open(p.display);
        EXPECT_TRUE(WaitFor([&] { return x != nullptr && xclient::SizeFixed(x, std::stoul(win)); }));
        if (x != nullptr) xclient::Close(x);
        Sh(p.display, "xdotool windowsize " + win + " 480 400");
        EXPECT_TRUE(WaitFor([&] { return Sh(p.display, std::string(XSHOT_EXE) + " size " + win) == size; }));
        Sh(p.display, "xdotool windowmove --sync " + win + " 200 150");
        if (minimize) {
            Sh(p.display, "xdotool windowminimize --sync " + win);
            EXPECT_TRUE(WaitFor([&] {
                return Sh(p.display, "xprop -id " + win + " WM_STATE").find("Iconic") != std::string::npos;
            }));
            // Restored: back at the fixed size.
            Sh(p.display, "xdotool windowactivate --sync " + win);
            EXPECT_TRUE(
                WaitFor([&] { return Sh(p.display, std::string(XSHOT_EXE) + " size " + win) == size; }));
            Sh(p.display, "xdotool windowminimize --sync " + win);
        }
        p.Close(win);
        EXPECT_EQ(p.Wait(), 0);
        auto ini = ReadIni(p.Ini());
        saved[minimize] = ini["Window/X"] + "," + ini["Window/Y"];
    }
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_NE(saved[0], "20,30");
}

// X and Y are the window rectangle's, the window manager's frame included:
// X=0, Y=0 puts the frame's corner at the screen's with the caption on
// screen, and a move, a close and a start put the window back exactly, with
// the client area still 259 x 236.
TEST_F(EndToEnd, UnderAWindowManagerThePositionIsTheFramesCornerAndComesBackExactly) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(true);
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings("1", 0, 0);
    void* x = xclient::Open(screen.name);
    ASSERT_NE(x, nullptr);
    auto frameOf = [&](const std::string& win) {
        xclient::Geometry g{-1, -1, 0, 0};
        xclient::GetFrameGeometry(x, std::stoul(win), &g);
        return g;
    };
    auto clientSize = [&](const Program& p, const std::string& win) {
        QImage img = p.Grab(win);
        int top = ClientTop(img);
        return top < 0 ? QSize() : QSize(img.width(), img.height() - top);
    };
    xclient::Geometry moved{};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        Program p(dir, screen.name);
        p.Start();
        std::string win = p.WaitWindow("^Paxmora - ");
        ASSERT_NE(win, "");
        xclient::Geometry frame{}, client{};
        if (run == 0) {
            EXPECT_TRUE(WaitFor([&] { return frame = frameOf(win), frame.x == 0 && frame.y == 0; }))
                << frame.x << "," << frame.y;
            // The caption is the manager's, above the client window and on screen.
            ASSERT_TRUE(xclient::GetGeometry(x, std::stoul(win), &client));
            EXPECT_GT(client.y, frame.y + 10);
        } else {
            EXPECT_TRUE(WaitFor([&] { return frame = frameOf(win), frame.x == moved.x && frame.y == moved.y; }))
                << frame.x << "," << frame.y << " wanted " << moved.x << "," << moved.y;
        }
        QSize size;
        EXPECT_TRUE(WaitFor([&] { return (size = clientSize(p, win)) == QSize(259, 236); }))
            << size.width() << "x" << size.height();
        if (run == 0) {
            Sh(p.display, "xdotool windowmove --sync " + win + " 200 150");
            EXPECT_TRUE(WaitFor([&] { return moved = frameOf(win), moved.x != frame.x || moved.y != frame.y; }));
        }
        p.Close(win);
        EXPECT_EQ(p.Wait(), 0);
        auto ini = ReadIni(p.Ini());
        EXPECT_EQ(ini["Window/X"] + "," + ini["Window/Y"], std::to_string(moved.x) + "," + std::to_string(moved.y));
    }
    xclient::Close(x);
}

// The columns of the menu bar (the rows above the client area) drawn in
// the highlight colour, blue, at its middle row: {-1, -1} when none.
std::pair<int, int> LitTitle(const QImage& img) {
    const int top = ClientTop(img);
    std::pair<int, int> lit{-1, -1};
    if (top <= 0) return lit;
    for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, top / 2);
        if (c.blue() > c.red() + 60 && c.blue() > 120) {
            if (lit.first < 0) lit.first = x;
            lit.second = x;
        }
    }
    return lit;
}

// F10 and a tap of Alt enter the menu bar with its first title
// highlighted; Right moves the highlight to the next title, Escape and a
// click elsewhere take it away.
TEST_F(EndToEnd, TheMenuTitleThatHasTheKeyboardIsHighlighted) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(true);
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings("1", 100, 100);
    Program p(dir, screen.name);
    p.Start();
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    std::pair<int, int> lit;
    // The keyboard is given to the window once: giving it again would take
    // it from the menu bar.
    ASSERT_TRUE(WaitFor([&] {
        Sh(p.display, "xdotool windowfocus --sync " + win);
        return Sh(p.display, "xdotool getwindowfocus") == win;
    }));
    auto litAfter = [&](const std::string& keys, auto wanted) {
        Sh(p.display, "xdotool key --delay 100 " + keys);
        return WaitFor([&] { return wanted(lit = LitTitle(p.Grab(win))); }, 5000);
    };
    auto none = [](std::pair<int, int> l) { return l.first < 0; };
    EXPECT_TRUE(WaitFor([&] { return ClientTop(p.Grab(win)) > 0 && none(LitTitle(p.Grab(win))); }));
    for (const char* enter : {"F10", "alt"}) {
        SCOPED_TRACE(enter);
        std::pair<int, int> first;
        EXPECT_TRUE(litAfter(enter, [](std::pair<int, int> l) { return l.first >= 0 && l.first < 10; }))
            << lit.first << ".." << lit.second;
        first = lit;
        EXPECT_TRUE(litAfter("Right", [&](std::pair<int, int> l) { return l.first > first.second; }))
            << lit.first << ".." << lit.second;
        EXPECT_TRUE(litAfter("Left", [&](std::pair<int, int> l) { return l == first; }))
            << lit.first << ".." << lit.second;
        EXPECT_TRUE(litAfter("Escape", none)) << lit.first << ".." << lit.second;
    }
    // A click on the graph leaves the menu bar.
    EXPECT_TRUE(litAfter("F10", [](std::pair<int, int> l) { return l.first >= 0; }));
    Sh(p.display, "xdotool mousemove --window " + win + " 130 150 click 1");
    EXPECT_TRUE(WaitFor([&] { return none(lit = LitTitle(p.Grab(win))); }, 5000)) << lit.first;
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
}

// X and Y are the frame's corner in the screen's own pixels at every
// scale (the toolkit's scale factors, or the Xft.dpi a HiDPI desktop sets):
// a start and a close without a move write back what was read, and the
// same file puts the window at the same place whatever the scale.
TEST_F(EndToEnd, AtEveryScaleThePositionIsInScreenPixelsAndComesBackUnchanged) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(true, "1280x1024x24");  // room for the window at scale 3
    WriteRecords(dir + "/records.txt", {{0, 100}});
    void* x = xclient::Open(screen.name);
    ASSERT_NE(x, nullptr);
    const struct {
        const char* variable;  // "" for Xft.dpi: 192 on the root window
        const char* value;
        double scale;
    } cases[] = {{"QT_SCALE_FACTOR", "1", 1},    {"QT_SCALE_FACTOR", "1.25", 1.25},
                 {"QT_SCREEN_SCALE_FACTORS", "1.5", 1.5}, {"QT_SCALE_FACTOR", "2", 2},
                 {"QT_SCALE_FACTOR", "3", 3},    {"", "", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        const bool xft = *c.variable == '\0';
        if (xft) Sh(screen.name, "xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi:\t192\n'");
        WriteSettings("1", 101, 99);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            Program p(dir, screen.name);
            p.env = {{"QT_SCALE_FACTOR", ""}, {"QT_SCREEN_SCALE_FACTORS", ""}};
            if (!xft) p.env.emplace_back(c.variable, c.value);
            p.Start();
            std::string win = p.WaitWindow("^Paxmora - ");
            ASSERT_NE(win, "");
            xclient::Geometry frame{}, client{};
            EXPECT_TRUE(WaitFor([&] {
                return xclient::GetFrameGeometry(x, std::stoul(win), &frame) && frame.x == 101 && frame.y == 99;
            }, 5000)) << frame.x << "," << frame.y;
            ASSERT_TRUE(xclient::GetGeometry(x, std::stoul(win), &client));
            EXPECT_NEAR(client.width, 259 * c.scale, 1);  // the scale took
            p.Close(win);
            EXPECT_EQ(p.Wait(), 0);
            auto ini = ReadIni(p.Ini());
            EXPECT_EQ(ini["Window/X"] + "," + ini["Window/Y"], "101,99");
        }
        if (xft) Sh(screen.name, "xprop -root -remove RESOURCE_MANAGER");
    }
    xclient::Close(x);
}

// At start a window whose frame would not lie wholly on one monitor is
// moved the least distance that puts it all on the monitor it overlaps
// most (the primary one when none).  Two monitors side by side, the
// primary on the right: the left one is as good a place as any, and a
// window the user drags partly off screen stays there.
TEST_F(EndToEnd, AStoredPositionOffTheMonitorsIsBroughtWhollyOntoOne) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(true, "2560x1024x24");
    int left = -1, right = -1;
    Sh(screen.name, "xrandr --setmonitor L 1280/338x1024/270+0+0 screen", &left);
    Sh(screen.name, "xrandr --setmonitor '*R' 1280/338x1024/270+1280+0 none", &right);
    ASSERT_TRUE(left == 0 && right == 0) << "xrandr cannot make two monitors";
    WriteRecords(dir + "/records.txt", {{0, 100}});
    void* x = xclient::Open(screen.name);
    ASSERT_NE(x, nullptr);
    // The frame's size, from a start where it is wholly on the left monitor.
    int width = 0, height = 0;
    const struct {
        int x, y;
        int wantX, wantY;  // -1: the right or bottom edge of the primary monitor
    } cases[] = {
        {100, 100, 100, 100},    // on the left monitor: stays
        {3000, 2500, -1, -1},    // on none: into the primary's corner
        {1200, 100, 1280, 100},  // mostly on the primary
        {-50, -10, 0, 0},        // mostly on the left one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        WriteSettings("1", c.x, c.y);
        Program p(dir, screen.name);
        p.Start();
        std::string win = p.WaitWindow("^Paxmora - ");
        ASSERT_NE(win, "");
        xclient::Geometry frame{};
        auto at = [&](int wx, int wy) {
            return WaitFor([&] {
                return xclient::GetFrameGeometry(x, std::stoul(win), &frame) && frame.x == wx && frame.y == wy;
            }, 5000);
        };
        const int wantX = c.wantX >= 0 ? c.wantX : 2560 - width, wantY = c.wantY >= 0 ? c.wantY : 1024 - height;
        EXPECT_TRUE(at(wantX, wantY)) << frame.x << "," << frame.y << " wanted " << wantX << "," << wantY;
        if (width == 0) {
            width = frame.width;
            height = frame.height;
        }
        p.Close(win);
        EXPECT_EQ(p.Wait(), 0);
        auto ini = ReadIni(p.Ini());
        EXPECT_EQ(ini["Window/X"] + "," + ini["Window/Y"], std::to_string(wantX) + "," + std::to_string(wantY));
    }
    // Dragged partly off the right edge, it stays and is saved there.
    WriteSettings("1", 100, 100);
    Program p(dir, screen.name);
    p.Start();
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    Sh(p.display, "xdotool windowmove --sync " + win + " 2450 900");
    xclient::Geometry frame{};
    EXPECT_TRUE(WaitFor([&] {
        return xclient::GetFrameGeometry(x, std::stoul(win), &frame) && frame.x + frame.width > 2560 &&
               frame.y + frame.height > 1024;
    }, 5000)) << frame.x << "," << frame.y;
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
    auto ini = ReadIni(p.Ini());
    EXPECT_EQ(ini["Window/X"] + "," + ini["Window/Y"], std::to_string(frame.x) + "," + std::to_string(frame.y));
    xclient::Close(x);
}

// A signal while the first-start file dialog is up, before the window was
// ever on screen: it keeps the position it was created with, the stored
// one or the default (32768, written as the 16-bit -32768), so the next
// start puts it where the window system chooses, caption on screen.
TEST_F(EndToEnd, AWindowNeverShownKeepsThePositionItWasCreatedWith) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(true);
    const struct { const char* settings; const char* want; } cases[] = {
        {"", "-32768,-32768"}, {"[Window]\nX=300\nY=200\n", "300,200"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        fs::remove(dir + "/paxmora.ini");
        if (*c.settings != '\0') WriteText(dir + "/paxmora.ini", c.settings);
        Program p(dir, screen.name);
        p.Start();
        ASSERT_TRUE(WaitFor([&] { return !p.FindAll(".").empty(); }, kStartMs)) << "no file dialog";
        EXPECT_EQ(p.Find("^Paxmora"), "");
        kill(p.pid, SIGTERM);
        EXPECT_EQ(p.Wait(), 0);
        auto ini = ReadIni(p.Ini());
        EXPECT_EQ(ini["Window/X"] + "," + ini["Window/Y"], c.want);
    }
}

// Before the window is first on screen its hints say its size is fixed
// and what its style allows: openbox frames it from the first with no
// resize handle, offers neither resizing nor maximizing and keeps
// minimizing; the About box is a dialog of the main window.
TEST_F(EndToEnd, TheWindowManagerKnowsTheSizeIsFixedFromTheFirstFrame) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(true);
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings("1", 100, 100);
    Program p(dir, screen.name);
    p.Start();
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    // The first extents the manager sets are those of its first frame.
    std::string extents, actions;
    ASSERT_TRUE(WaitFor([&] {
        extents = Sh(p.display, "xprop -id " + win + " _NET_FRAME_EXTENTS");
        return extents.find(" = ") != std::string::npos;
    }, 5000));
    actions = Sh(p.display, "xprop -id " + win + " _NET_WM_ALLOWED_ACTIONS");
    EXPECT_EQ(extents, "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 1");
    EXPECT_EQ(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << actions;
    EXPECT_EQ(actions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << actions;
    EXPECT_NE(actions.find("_NET_WM_ACTION_MINIMIZE"), std::string::npos) << actions;
    const std::string motif = Sh(p.display, "xprop -id " + win + " _MOTIF_WM_HINTS");
    // Functions move, minimize, close; decorations border, title, menu, minimize.
    EXPECT_EQ(motif, "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x2c, 0x3a, 0x0, 0x0");
    EXPECT_NE(Sh(p.display, "xprop -id " + win + " _NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_NORMAL"),
              std::string::npos);

    std::string box;
    for (int attempt = 0; attempt < 5 && box.empty(); ++attempt) {
        Sh(p.display, "xdotool windowfocus --sync " + win + " key --delay 100 alt+h a");
        WaitFor([&] { return !(box = p.Find("^About Paxmora$")).empty(); }, 3000);
    }
    ASSERT_NE(box, "");
    char owner[32];
    std::snprintf(owner, sizeof owner, "0x%lx", std::stoul(win));
    EXPECT_EQ(Sh(p.display, "xprop -id " + box + " WM_TRANSIENT_FOR"),
              std::string("WM_TRANSIENT_FOR(WINDOW): window id # ") + owner);
    EXPECT_NE(Sh(p.display, "xprop -id " + box + " _NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"),
              std::string::npos);
    const std::string boxActions = Sh(p.display, "xprop -id " + box + " _NET_WM_ALLOWED_ACTIONS");
    EXPECT_EQ(boxActions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << boxActions;
    EXPECT_EQ(boxActions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << boxActions;
    p.Key(box, "Return");
    EXPECT_TRUE(WaitFor([&] { return p.Find("^About Paxmora$").empty(); }));
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
}

// SIGTERM, SIGINT and SIGHUP close the window as its close box does: the
// move just made is saved with every other key and the exit status is 0.
TEST_F(EndToEnd, EndSignalsCloseTheWindowAndSaveTheSettings) {
    PXTEST_NEED_XVFB();
    WriteRecords(dir + "/records.txt", {{0, 100}});
    const struct { int sig; const char* x; const char* y; } cases[] = {
        {SIGTERM, "123", "145"}, {SIGINT, "131", "152"}, {SIGHUP, "140", "160"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sig);
        WriteSettings();
        Program p(dir, Display());
        p.Start();
        std::string win = p.WaitWindow("^Paxmora - ");
        ASSERT_NE(win, "");
        Sh(p.display, "xdotool windowmove " + win + " " + c.x + " " + c.y);
        EXPECT_TRUE(WaitFor([&] {
            return Sh(p.display, "xdotool getwindowgeometry " + win).find(std::string(c.x) + "," + c.y) !=
                   std::string::npos;
        }));
        kill(p.pid, c.sig);
        EXPECT_EQ(p.Wait(), 0);
        auto ini = ReadIni(p.Ini());
        EXPECT_EQ(ini["Window/X"], c.x);
        EXPECT_EQ(ini["Window/Y"], c.y);
        EXPECT_EQ(IniKeys(p.Ini()).size(), kAllKeys.size());
        EXPECT_EQ(p.Err(), "");
    }
}

// Bytes the program has read so far, from /proc (0 once it is gone).
long long BytesRead(pid_t pid) {
    std::string io = ReadText("/proc/" + std::to_string(pid) + "/io");
    size_t at = io.find("rchar: ");
    return at == std::string::npos ? 0 : std::atoll(io.c_str() + at + 7);
}

// A signal during a long reading of the record file (a sparse file of a
// terabyte, read at start on every reader thread) ends the reading, and the
// program closes as its close box closes it.  With -L no report is written
// of the part read.
TEST_F(EndToEnd, EndSignalsDuringALongReadingCloseNormally) {
    PXTEST_NEED_XVFB();
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const std::string run = dir + "/" + std::to_string(sig);  // a copy of its own each time
        fs::create_directory(run);
        WriteText(run + "/paxmora.ini", "[Path]\nZovLogPath=" + run + "/records.txt\n");
        {
            int fd = open((run + "/records.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(ftruncate(fd, off_t(1) << 40), 0);
            close(fd);
        }
        Program p(run, Display());
        p.Start("-L");
        ASSERT_TRUE(WaitFor([&] { return BytesRead(p.pid) > (200 << 20); }, kStartMs)) << "no reading";
        kill(p.pid, sig);
        EXPECT_EQ(p.Wait(10000), 0);
        EXPECT_EQ(IniKeys(p.Ini()).size(), kAllKeys.size());
        EXPECT_FALSE(fs::exists(run + "/PAXMORA.LOG"));
        EXPECT_EQ(p.Err(), "");
    }
}

// A sparse file: holes, read as NUL bytes.
void Holes(const std::string& path, off_t bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, bytes), 0);
    close(fd);
}

// A visible window of the program other than `main` (a dialog), or "".
std::string OtherWindow(const Program& p, const std::string& main) {
    std::string all = p.FindAll("."), found;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        std::string id = all.substr(at, end - at);
        if (!id.empty() && id != main) found = id;
        at = end == std::string::npos ? all.size() : end + 1;
    }
    return found;
}

// While a reading after File > Open has taken a third of a second, the
// pointer over the window is the busy one, and the usual one comes back when
// the reading ends.  A signal during such a reading closes the program as
// its close box does.
TEST_F(EndToEnd, AReadingAfterOpenShowsTheBusyPointerAndEndsOnASignal) {
    PXTEST_NEED_XVFB();
    ManagedDisplay screen(false);  // keystrokes below
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings();
    Holes(dir + "/holes.log", off_t(4) << 30);     // a few seconds
    Holes(dir + "/endless.log", off_t(1) << 40);  // far longer than the test
    Program p(dir, screen.name);
    p.Start();
    const std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    void* x = xclient::Open(screen.name);
    ASSERT_NE(x, nullptr);
    Sh(screen.name, "xdotool mousemove --window " + win + " 130 100");
    xclient::Pointer arrow, now;
    ASSERT_TRUE(WaitFor([&] { return xclient::GetPointer(x, &arrow) && !arrow.pixels.empty(); }));
    auto open = [&](const std::string& path) {
        std::string dlg;
        for (int attempt = 0; attempt < 5 && dlg.empty(); ++attempt) {
            p.Key(win, "alt+f o");
            WaitFor([&] { return !(dlg = OtherWindow(p, win)).empty(); }, 3000);
        }
        ASSERT_NE(dlg, "") << "no file dialog";
        Sh(screen.name, "xdotool windowfocus --sync " + dlg + " type --delay 0 '" + path + "'");
        // A second Enter when the first only took the completion offered.
        ASSERT_TRUE(WaitFor([&] {
            if (OtherWindow(p, win).empty()) return true;
            Sh(screen.name, "xdotool key Return");
            return WaitFor([&] { return OtherWindow(p, win).empty(); }, 1000);
        }, 20000)) << "the dialog stayed";
    };
    auto busy = [&] {
        return xclient::GetPointer(x, &now) && !(now == arrow) && (now.name.empty() || now.name == "watch" || now.name == "wait");
    };

    open(dir + "/holes.log");
    EXPECT_TRUE(WaitFor(busy, 20000)) << "no busy pointer; now " << now.name;
    EXPECT_TRUE(WaitFor([&] { return xclient::GetPointer(x, &now) && now == arrow; }, 120000))
        << "no arrow after the reading; now " << now.name;

    open(dir + "/endless.log");
    ASSERT_TRUE(WaitFor(busy, 20000)) << "no busy pointer; now " << now.name;
    xclient::Close(x);
    kill(p.pid, SIGTERM);
    EXPECT_EQ(p.Wait(10000), 0);
    EXPECT_EQ(ReadIni(p.Ini())["Path/ZovLogPath"], dir + "/endless.log");
    EXPECT_EQ(IniKeys(p.Ini()).size(), kAllKeys.size());
}

// At the first start the file dialog is up before the window: a signal
// cancels it (and the message that follows), and the program still ends
// the normal way.
TEST_F(EndToEnd, AnEndSignalDuringTheFirstStartDialogStillClosesNormally) {
    PXTEST_NEED_XVFB();
    Program p(dir, Display());
    p.Start();
    ASSERT_TRUE(WaitFor([&] { return !p.FindAll(".").empty(); }, kStartMs)) << "no file dialog";
    kill(p.pid, SIGTERM);
    EXPECT_EQ(p.Wait(), 0);
    EXPECT_EQ(ReadIni(p.Ini())["Path/ZovLogPath"], "ERROR");
}

// Two signals before the first is handled: the second ends the program at
// once, by that signal, and nothing is saved.
TEST_F(EndToEnd, ASecondSignalWhileClosingEndsAtOnce) {
    PXTEST_NEED_XVFB();
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings();
    Program p(dir, Display());
    p.Start();
    ASSERT_NE(p.WaitWindow("^Paxmora - "), "");
    // Stopped, the program takes both signals in one go when it goes on
    // (SIGCONT would drop a stop still pending, so the stop is waited for).
    kill(p.pid, SIGSTOP);
    ASSERT_TRUE(WaitFor([&] { return p.State() == 'T'; })) << p.State();
    kill(p.pid, SIGINT);
    kill(p.pid, SIGTERM);
    kill(p.pid, SIGCONT);
    const int status = p.Wait();
    EXPECT_TRUE(status == 128 + SIGINT || status == 128 + SIGTERM) << status;
    EXPECT_EQ(ReadIni(p.Ini()).count("Window/GColorR"), 0u);
}

// --help and --version answer on standard output, with or without a
// display, and touch nothing.
TEST_F(EndToEnd, HelpAndVersionPrintAndTouchNothing) {
    fs::copy_file(PAXMORA_EXE, dir + "/paxmora");
    const struct { const char* arg; const char* first; } cases[] = {
        {"--help", "Usage: paxmora [-L | /L] [--watch]"}, {"--version", "paxmora 1.00"}};
    for (const auto& c : cases)
        for (const std::string& display : {std::string(":4093"), Display()}) {
            SCOPED_TRACE(std::string(c.arg) + " on " + display);
            int status = 0;
            std::string out = Sh(display, "cd " + dir + " && ./paxmora " + c.arg, &status);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(out.substr(0, out.find('\n')), c.first);
            EXPECT_FALSE(fs::exists(dir + "/paxmora.ini"));
        }
}

// On a Wayland desktop with XWayland the program takes X11, where its
// position works; a Wayland socket that is gone prints nothing.
TEST_F(EndToEnd, WithXReachableAStaleWaylandSocketIsPassedOverSilently) {
    PXTEST_NEED_XVFB();
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings();
    Program p(dir, Display());
    p.env = {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", "paxmora-gone"}, {"XDG_SESSION_TYPE", "wayland"}};
    p.Start();
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    EXPECT_NE(Sh(p.display, "xdotool getwindowgeometry " + win).find("20,30"), std::string::npos);
    p.Close(win);
    EXPECT_EQ(p.Wait(), 0);
    EXPECT_EQ(p.Err(), "");
}

// Where only Wayland is there the program runs on it.  Its window comes up
// and closes on the compositor's close; a Wayland client can neither place
// its window nor learn where it is, so the stored position comes back as it was.
TEST_F(EndToEnd, OnWaylandAloneTheWindowClosesOnTheCompositorsCloseAndKeepsThePosition) {
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings();
    WaylandSession wayland;
    Program p(dir, "");
    p.env = {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", wayland.socket},
             {"XDG_RUNTIME_DIR", wayland.runtime}};
    // Under the sanitizers: the Wayland libraries have no frame pointers,
    // so their leaks are traced the slow way, far enough to be recognised.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        p.env.emplace_back("ASAN_OPTIONS", std::string(asan) + ":fast_unwind_on_malloc=0");
    p.Start("-L");
    std::string titles;
    ASSERT_TRUE(WaitFor([&] { return !(titles = wayland.Titles()).empty(); }, kStartMs)) << p.Err();
    EXPECT_EQ(titles, TodayTitle() + "\n");
    EXPECT_TRUE(fs::exists(dir + "/PAXMORA.LOG"));
    wayland.CloseWindows();
    EXPECT_EQ(p.Wait(), 0);
    auto ini = ReadIni(p.Ini());
    EXPECT_EQ(ini["Window/X"], "20");
    EXPECT_EQ(ini["Window/Y"], "30");
    EXPECT_EQ(IniKeys(p.Ini()).size(), kAllKeys.size());
    EXPECT_EQ(p.Err(), "");
}

// A save the session manager asks for while the session goes on leaves the
// program running; at the session's end (save, shutting down, then die) it
// closes as by its close box, the move just made saved with the rest.
TEST_F(EndToEnd, ACheckpointLeavesItRunningTheSessionsEndClosesItAndSaves) {
    PXTEST_NEED_XVFB();
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings();
    SessionManager session;
    ASSERT_NE(session.address, "") << "no session manager";
    Program p(dir, Display());
    p.env.emplace_back("SESSION_MANAGER", session.address);
    p.Start();
    std::string win = p.WaitWindow("^Paxmora - ");
    ASSERT_NE(win, "");
    ASSERT_EQ(session.Line(kStartMs), "registered");
    Sh(p.display, "xdotool windowmove " + win + " 123 145");
    EXPECT_TRUE(WaitFor([&] {
        return Sh(p.display, "xdotool getwindowgeometry " + win).find("123,145") != std::string::npos;
    }));
    session.Checkpoint();
    EXPECT_EQ(session.Line(10000), "done");
    EXPECT_EQ(p.Find("^Paxmora - "), win);
    session.EndSession();
    EXPECT_EQ(session.Line(10000), "done");
    EXPECT_EQ(p.Wait(), 0);
    auto ini = ReadIni(p.Ini());
    EXPECT_EQ(ini["Window/X"], "123");
    EXPECT_EQ(ini["Window/Y"], "145");
    EXPECT_EQ(IniKeys(p.Ini()).size(), kAllKeys.size());
}

TEST_F(EndToEnd, WithoutADisplayItSaysSoAndFails) {
    PXTEST_NEED_XVFB();
    Program p(dir, ":4093");
    p.Start();
    EXPECT_EQ(p.Wait(), 1);
    EXPECT_EQ(p.Err(), "paxmora: cannot open display \":4093\"\n");
}

}  // namespace
