// The end-to-end tests' harness: the real program as a process on an X11
// display (the test Xvfb or one of a test's own), looked at with xdotool and
// xshot; a Wayland compositor and a session manager of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QImage>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

// The test Xvfb.
std::string Display();

// Output of a shell command run against `display`, its last line end cut.
std::string Sh(const std::string& display, const std::string& cmd, int* status = nullptr);

constexpr int kStartMs = 30000;  // for a program's window to come up

// Polls until `done` holds or `ms` have passed; the last answer.
template <class F>
bool WaitFor(F done, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// One running copy of the program, in its own directory with its own
// settings file beside it.
struct Program {
    std::string dir, display, exe;
    // Set for the program over the test's environment (an empty value unsets).
    std::vector<std::pair<std::string, std::string>> env;
    bool ordinaryUser = false;  // when the tests run as root, run it as nobody
    // Resource limits (RLIMIT_*, soft and hard) set in the program's process.
    std::vector<std::pair<int, unsigned long>> limits;
    pid_t pid = -1;

    // The executable is copied into exeDir (by default the program's own directory).
    Program(const std::string& d, const std::string& disp, const std::string& exeDir = "");
    ~Program();
    std::string Ini() const { return dir + "/paxmora.ini"; }
    std::string Err() const;

    void Start(const std::string& arg = "");
    // The exit status, or -1 if it did not end in time.
    int Wait(int ms = 10000);
    // The process's state letter in /proc ('T' stopped), or '?'.
    char State() const;

    // Visible windows of this copy (tests share the display) whose name
    // matches the regex, one id a line.
    std::string FindAll(const std::string& regex) const;
    std::string Find(const std::string& regex) const;
    // A first start (cold caches, sanitizers, two busy cores) can take a while.
    std::string WaitWindow(const std::string& regex) const;
    std::string Name(const std::string& win) const;
    void Key(const std::string& win, const std::string& key) const;
    QImage Grab(const std::string& win) const;
    void Close(const std::string& win) const;
    // Moves the window (without a window manager the move is there at once).
    bool MoveTo(const std::string& win, int x, int y) const;
};

// The first row of the client area: where the white graph area (130 rows,
// then light grey) begins under the menu bar; -1 if not found.
int ClientTop(const QImage& img);
bool Green(QRgb p);
// "Paxmora - M/DD" of today.
std::string TodayTitle();

// An Xvfb of our own, with openbox on it for what only a window manager
// does (minimizing, framing), or bare where keystrokes must not meet other
// tests' windows.  It is gated on the shared Xvfb like the rest.
struct ManagedDisplay {
    std::string name;
    pid_t xvfb = -1, wm = -1;

    explicit ManagedDisplay(bool withWindowManager);
    ~ManagedDisplay();
    pid_t Spawn(std::vector<std::string> argv);
};

// A headless Wayland compositor of our own (weston), with a module that
// closes windows as the compositor's close does and lists their titles.
struct WaylandSession {
    std::string runtime, socket = "paxmora-wayland", titles;
    pid_t weston = -1;

    WaylandSession();
    ~WaylandSession();
    // The titles of the windows on screen, one a line.
    std::string Titles() const;
    void CloseWindows() const;
};

// The test session manager (session_manager.cpp) as a process, and the
// lines it prints.
struct SessionManager {
    pid_t pid = -1;
    int out = -1;
    std::string address;

    SessionManager();
    ~SessionManager();
    // The next line it prints, or "" when none comes in time.
    std::string Line(int ms);
    void Checkpoint() const;
    void EndSession() const;
};

// Each test in a fresh directory, with a settings file on request.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void WriteSettings(const std::string& titleBarDate = "1", int x = 20, int y = 30);
    std::string dir;
};

}  // namespace e2e
