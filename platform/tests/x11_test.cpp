// The platform under real X11 (the Xvfb of the test command): a tiny
// program's window appears, keeps its size against outside resizing while
// it moves, and closes the way a window manager closes it; with and without
// a window manager.  Also the one-line message when no display is there.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <string>

#include "x11_client.h"

namespace {

std::string XvfbDisplay() {
    const char* d = std::getenv("PX_XVFB_DISPLAY");
    return d != nullptr ? d : "";
}

bool XvfbRequired() {
    const char* r = std::getenv("PX_REQUIRE_XVFB");
    return r != nullptr && std::string(r) == "1";
}

#define NEED_XVFB()                                                       \
    do {                                                                  \
        if (XvfbDisplay().empty()) {                                      \
            if (XvfbRequired()) FAIL() << "PX_XVFB_DISPLAY is not set";   \
            GTEST_SKIP() << "no Xvfb (PX_XVFB_DISPLAY unset)";            \
        }                                                                 \
    } while (0)

QProcessEnvironment Env(const std::string& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("WAYLAND_DISPLAY");
    return env;
}

// Reads the probe's output until `text` shows up in it (or time runs out).
bool WaitFor(QProcess& p, std::string& out, const std::string& text, int ms) {
    QElapsedTimer t;
    t.start();
    while (out.find(text) == std::string::npos && t.elapsed() < ms) {
        p.waitForReadyRead(50);
        out += p.readAllStandardOutput().toStdString();
    }
    return out.find(text) != std::string::npos;
}

void RunProbe(const std::string& display) {
    QProcess probe;
    probe.setProcessEnvironment(Env(display));
    probe.start(PX_PROBE, {"-platform", "xcb", "/L", "two words"});
    ASSERT_TRUE(probe.waitForStarted(5000));
    std::string out;
    ASSERT_TRUE(WaitFor(probe, out, "painted", 20000)) << out << probe.readAllStandardError().toStdString();
    // Qt's own options are gone; the rest is joined by single spaces.
    EXPECT_NE(out.find("cmdline [/L two words]"), std::string::npos) << out;

    void* x = xclient::Open(display);
    ASSERT_NE(x, nullptr);
    unsigned long window = 0;
    for (int i = 0; i < 100 && window == 0; i++) {
        window = xclient::FindWindow(x, "pxprobe");
        if (window == 0) QThread::msleep(50);
    }
    ASSERT_NE(window, 0u) << "the window did not appear";
    xclient::Geometry before{}, after{};
    ASSERT_TRUE(xclient::GetGeometry(x, window, &before));
    EXPECT_EQ(before.width, 267);
    EXPECT_EQ(before.height, 286);

    // Someone pulls at its border: the size stays.
    xclient::Resize(x, window, 400, 380);
    QThread::msleep(400);
    ASSERT_TRUE(xclient::GetGeometry(x, window, &after));
    EXPECT_EQ(after.width, 267);
    EXPECT_EQ(after.height, 286);
    // Someone drags it: it moves and says so.
    out.clear();
    xclient::Move(x, window, before.x + 30, before.y + 40);
    EXPECT_TRUE(WaitFor(probe, out, "WM_MOVE", 5000)) << out;
    ASSERT_TRUE(xclient::GetGeometry(x, window, &after));
    EXPECT_NE(after.x, before.x);
    EXPECT_EQ(after.width, 267);

    out.clear();
    xclient::SendDelete(x, window);
    xclient::Close(x);
    ASSERT_TRUE(probe.waitForFinished(10000));
    out += probe.readAllStandardOutput().toStdString();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(out, "WM_CLOSE\nWM_DESTROY\n");
}

}  // namespace

TEST(X11, WindowAppearsHoldsItsSizeAndClosesLikeAWindowManagerAsks) {
    NEED_XVFB();
    RunProbe(XvfbDisplay());
}

TEST(X11, SameUnderAWindowManager) {
    NEED_XVFB();
    QProcess wm;
    wm.setProcessEnvironment(Env(XvfbDisplay()));
    wm.start("openbox", {"--sm-disable"});
    if (!wm.waitForStarted(5000)) {
        if (XvfbRequired()) FAIL() << "openbox did not start";
        GTEST_SKIP() << "no openbox";
    }
    QThread::msleep(700);  // lets it take over the screen
    RunProbe(XvfbDisplay());
    wm.terminate();
    wm.waitForFinished(5000);
}

TEST(X11, NoDisplayGivesOneClearLine) {
    int n = 7390;
    while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n))) n++;
    QProcess probe;
    std::string display = ":";
    display += std::to_string(n);
    probe.setProcessEnvironment(Env(display));
    probe.start(PX_PROBE, {});
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.exitCode(), 1);
    EXPECT_EQ(probe.readAllStandardError().toStdString(), "paxmora: cannot open the display\n");
    EXPECT_EQ(probe.readAllStandardOutput().toStdString(), "");
}
