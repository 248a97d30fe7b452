// The platform under real X11 (the Xvfb of the test command): a tiny
// program's window appears with the outer size it asked for, keeps its size
// against outside resizing while it moves, reports the place of its outer
// corner, and closes the way a window manager closes it; with and without a
// window manager.  Also the one-line message when no display is there.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <string>

#include "pxtest_support.h"
#include "x11_client.h"

namespace {

using pxtest::XvfbDisplay;
using pxtest::XvfbRequired;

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

// Polls until `done` holds (or time runs out).
template <class F>
bool Eventually(F done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (true) {
        if (done()) return true;
        if (t.elapsed() >= ms) return false;
        QThread::msleep(20);
    }
}

// Polls the window's outer rectangle (the window manager's frame, if any)
// or its own until `done` holds (or time runs out); the last one seen is
// left in `g`.
template <class F>
bool GeometryBecomes(void* x, unsigned long window, bool outer, xclient::Geometry& g, F done) {
    return Eventually([&] {
        bool got = outer ? xclient::GetFrameGeometry(x, window, &g) : xclient::GetGeometry(x, window, &g);
        return got && done(g);
    });
}

void RunProbe(const std::string& display) {
    // Every size the server gives the window before a manager frames it.
    void* watch = xclient::Open(display);
    ASSERT_NE(watch, nullptr);
    xclient::WatchTopLevelSizes(watch);
    QProcess probe;
    probe.setProcessEnvironment(Env(display));
    probe.start(PX_PROBE, {"-platform", "xcb", "/L", "two words"});
    ASSERT_TRUE(probe.waitForStarted(5000));
    std::string out;
    ASSERT_TRUE(WaitFor(probe, out, "painted", 30000)) << out << probe.readAllStandardError().toStdString();
    // Qt's own options are gone; the rest is joined by single spaces.
    EXPECT_NE(out.find("cmdline [/L two words]"), std::string::npos) << out;

    void* x = xclient::Open(display);
    ASSERT_NE(x, nullptr);
    unsigned long window = 0;
    for (int i = 0; i < 200 && window == 0; i++) {
        window = xclient::FindWindow(x, "pxprobe");
        if (window == 0) QThread::msleep(50);
    }
    ASSERT_NE(window, 0u) << "the window did not appear";
    // The window rectangle asked for is the outer one: 267 x 286 with the
    // frame at 100, 120, the client area inside it.
    xclient::Geometry before{}, after{}, client{};
    EXPECT_TRUE(GeometryBecomes(x, window, true, before, [](const xclient::Geometry& g) {
        return g.x == 100 && g.y == 120 && g.width == 267 && g.height == 286;
    })) << before.width << "x" << before.height << " at " << before.x << "," << before.y;
    ASSERT_TRUE(xclient::GetGeometry(x, window, &client));
    // It never had another size on the way, not even one the window system
    // would carry out late (a busy manager): the window's procedure would
    // take that for a resize from outside.
    for (const xclient::Geometry& g : xclient::TopLevelSizes(watch, window))
        EXPECT_TRUE(g.width == client.width && g.height == client.height)
            << "the server gave it " << g.width << "x" << g.height << " at " << g.x << "," << g.y;
    xclient::Close(watch);
    auto fixedSize = [&](const xclient::Geometry& g) { return g.width == client.width && g.height == client.height; };

    // Someone pulls at its border: the procedure refuses the new size, the
    // window system is told the size is fixed and the size comes back.
    // (The size coming back also sends the place it had, so only then is
    // it dragged.)
    xclient::Resize(x, window, 400, 380);
    EXPECT_TRUE(Eventually([&] { return xclient::SizeFixed(x, window); }));
    EXPECT_TRUE(GeometryBecomes(x, window, false, after, fixedSize)) << after.width << "x" << after.height;
    // Someone drags it: it moves, says where its outer corner went, and
    // keeps its size.
    xclient::Move(x, window, client.x + 30, client.y + 40);
    ASSERT_TRUE(GeometryBecomes(x, window, true, after, [&](const xclient::Geometry& g) {
        return g.x != before.x || g.y != before.y;
    })) << "the window did not move";
    const std::string moved = "WM_MOVE " + std::to_string(after.x) + " " + std::to_string(after.y) + "\n";
    EXPECT_TRUE(WaitFor(probe, out, moved, 10000)) << out;
    EXPECT_TRUE(GeometryBecomes(x, window, false, after, fixedSize)) << after.width << "x" << after.height;

    out.clear();
    xclient::SendDelete(x, window);
    xclient::Close(x);
    ASSERT_TRUE(probe.waitForFinished(10000));
    out += probe.readAllStandardOutput().toStdString();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    // Late notices of the move may still be in the pipe; the close is what counts.
    std::string closing;
    for (size_t at = 0; at < out.size();) {
        size_t end = out.find('\n', at);
        end = end == std::string::npos ? out.size() : end + 1;
        if (out.compare(at, 8, "WM_MOVE ") != 0) closing += out.substr(at, end - at);
        at = end;
    }
    EXPECT_EQ(closing, "WM_CLOSE\nWM_DESTROY\n");
}

}  // namespace

TEST(X11, WindowAppearsHoldsItsSizeAndClosesLikeAWindowManagerAsks) {
    PXTEST_NEED_XVFB();
    RunProbe(XvfbDisplay());
}

TEST(X11, SameUnderAWindowManager) {
    PXTEST_NEED_XVFB();
    QProcess wm;
    wm.setProcessEnvironment(Env(XvfbDisplay()));
    wm.start("openbox", {"--sm-disable"});
    if (!wm.waitForStarted(5000)) {
        if (XvfbRequired()) FAIL() << "openbox did not start";
        GTEST_SKIP() << "no openbox";
    }
    void* x = xclient::Open(XvfbDisplay());
    ASSERT_NE(x, nullptr);
    const bool running = xclient::WaitForWindowManager(x, 15000);
    xclient::Close(x);
    ASSERT_TRUE(running) << "openbox did not take over the screen";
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
    // Named as X programs name it; a stale Wayland socket adds nothing.
    for (bool staleWayland : {false, true}) {
        SCOPED_TRACE(staleWayland);
        QProcessEnvironment env = Env(display);
        if (staleWayland) {
            env.remove("QT_QPA_PLATFORM");
            env.insert("WAYLAND_DISPLAY", "paxmora-no-such-socket");
        }
        probe.setProcessEnvironment(env);
        probe.start(PX_PROBE, {});
        ASSERT_TRUE(probe.waitForFinished(10000));
        EXPECT_EQ(probe.exitCode(), 1);
        EXPECT_EQ(probe.readAllStandardError().toStdString(), "paxmora: cannot open display \"" + display + "\"\n");
    }
    EXPECT_EQ(probe.readAllStandardOutput().toStdString(), "");
}
