// The real program where the world gives way under it: a display that dies
// or never answers, a client that keeps resizing it, a folder whose file
// turns into a FIFO under the file dialog, and limits too tight to run in.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app_fixture.h"
#include "e2e_harness.h"
#include "pxtest_support.h"
#include "x11_client.h"

using namespace apptest;
using namespace e2e;
namespace fs = std::filesystem;

namespace {

// The last line the program wrote to its standard error.
std::string LastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

}  // namespace

// The X server dies under the program: the window is destroyed the normal
// way first, so the settings are saved with the place it was moved to,
// whether a box of the program is open or not; the exit status stays 1.
TEST_F(EndToEnd, ALostDisplaySavesTheSettingsWithTheLastPosition) {
    PXTEST_NEED_XVFB();
    WriteRecords(dir + "/records.txt", {{0, 100}});
    // Something the program answers after the move, so it has taken the
    // move in: the dated title switched off, the About box, the colour dialog.
    for (const std::string keys : {"alt+o t", "alt+h a", "alt+o c g"}) {
        SCOPED_TRACE(keys);
        WriteSettings();
        ManagedDisplay screen(false);
        Program p(dir, screen.name);
        p.Start();
        std::string win = p.WaitWindow("^Paxmora - ");
        ASSERT_NE(win, "");
        ASSERT_TRUE(p.MoveTo(win, 210, 170));
        Sh(p.display, "xdotool windowfocus --sync " + win + " key --delay 100 " + keys);
        ASSERT_TRUE(WaitFor([&] {
            return keys == "alt+o t" ? p.Name(win) == "Paxmora" : p.FindAll(".").find('\n') != std::string::npos;
        })) << "no answer to " << keys;
        kill(screen.xvfb, SIGKILL);
        EXPECT_EQ(p.Wait(), 1) << p.Err();
        auto ini = ReadIni(p.Ini());
        EXPECT_EQ(ini["Window/X"], "210");
        EXPECT_EQ(ini["Window/Y"], "170");
        EXPECT_EQ(IniKeys(p.Ini()).size(), kAllKeys.size());
    }
}

// Another client resizes the fixed-size window many times in a row, with
// and without a window manager: the client area comes back at once to what
// it was, 259 x 236 under the menu bar.
TEST_F(EndToEnd, ManyResizesInARowLeaveTheSizeAsItWas) {
    PXTEST_NEED_XVFB();
    WriteRecords(dir + "/records.txt", {{0, 100}});
    for (bool manager : {false, true}) {
        SCOPED_TRACE(manager);
        WriteSettings();
        ManagedDisplay screen(manager);
        Program p(dir, screen.name);
        p.Start();
        std::string win = p.WaitWindow("^Paxmora - ");
        ASSERT_NE(win, "");
        void* x = xclient::Open(p.display);
        ASSERT_NE(x, nullptr);
        const unsigned long window = std::stoul(win);
        ASSERT_TRUE(WaitFor([&] { return xclient::SizeFixed(x, window); }));
        xclient::Geometry fixed{}, now{};
        ASSERT_TRUE(xclient::GetGeometry(x, window, &fixed));
        EXPECT_EQ(fixed.width, 259);
        for (int i = 0; i < 200; i++) xclient::Resize(x, window, 400, 400);
        EXPECT_TRUE(WaitFor([&] {
            return xclient::GetGeometry(x, window, &now) && now.width == fixed.width && now.height == fixed.height;
        })) << now.width << "x" << now.height;
        xclient::Close(x);
        p.Close(win);
        EXPECT_EQ(p.Wait(), 0) << p.Err();
    }
}

// A display whose listener takes the connection and never answers: the
// program gives up after a few seconds with the usual line.
TEST_F(EndToEnd, ADisplayThatNeverAnswersIsGivenUp) {
    // The abstract name is the one X clients try first on Linux; a number
    // no server and no other run of this test holds.
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    std::string display;
    for (int n = 7450; display.empty() && n < 7650; n++) {
        std::string name = "/tmp/.X11-unix/X";
        name += std::to_string(n);
        if (fs::exists(name)) continue;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        name.copy(address.sun_path + 1, name.size());
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0) continue;
        std::string number(1, ':');
        number.append(std::to_string(n));
        display = std::move(number);
    }
    ASSERT_NE(display, "") << "no free display number";
    ASSERT_EQ(listen(listener, 8), 0);
    Program p(dir, display);
    p.Start();
    EXPECT_EQ(p.Wait(30000), 1);
    EXPECT_EQ(p.Err(), "paxmora: cannot open display \"" + display + "\"\n");
    close(listener);
}

// The first-start file dialog shows a folder where a file keeps turning
// into a FIFO and back: the dialog never waits on it, so the program still
// answers an end signal at once, every time.
TEST_F(EndToEnd, TheFileDialogNeverWaitsOnAFileSwappedForAFifo) {
    PXTEST_NEED_XVFB();
    std::atomic<bool> stop{false};
    // A name without an extension, so the toolkit would look inside.
    const std::string data = dir + "/data", fifo = dir + "/swap.fifo", file = dir + "/swap.file";
    std::thread swapper([&] {
        while (!stop) {
            if (mkfifo(fifo.c_str(), 0644) == 0) rename(fifo.c_str(), data.c_str());
            WriteText(file, "%PDF-1.4\n");
            rename(file.c_str(), data.c_str());
        }
    });
    for (int run = 0; run < 5; run++) {
        SCOPED_TRACE(run);
        fs::remove(dir + "/paxmora.ini");
        Program p(dir, Display());
        p.Start();
        EXPECT_TRUE(WaitFor([&] { return !p.FindAll(".").empty(); }, kStartMs)) << "no file dialog";
        // The listing and its types are made while the dialog comes up.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(p.pid, SIGTERM);
        EXPECT_EQ(p.Wait(), 0) << "the dialog waited on the FIFO\n" << p.Err();
    }
    stop = true;
    swapper.join();
}

// Limits too tight to run in end the program with one line of its own and
// status 1, never an abort or a wait for good: too few descriptors, and no
// thread to be had (as an ordinary user, since root is not held to the
// process count).
TEST_F(EndToEnd, TightLimitsEndWithOneLine) {
    PXTEST_NEED_XVFB();
    WriteRecords(dir + "/records.txt", {{0, 100}});
    WriteSettings();
    fs::permissions(dir, fs::perms::all);
    const struct {
        int resource;
        unsigned long value;
        const char* line;
    } cases[] = {
        {RLIMIT_NOFILE, 8, "paxmora: too few file descriptors (limit 8, 64 needed)"},
        {RLIMIT_NPROC, 1, "paxmora: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        Program p(dir, Display());
        p.ordinaryUser = true;
        p.limits = {{c.resource, c.value}};
        p.Start();
        EXPECT_EQ(p.Wait(30000), 1) << p.Err();
        EXPECT_EQ(LastLine(p.Err()).rfind(c.line, 0), 0u) << p.Err();
    }
}
