// xshot on the test Xvfb: waiting for a window goes on while other windows
// come and go (the program makes short-lived ones of its own).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "pxtest_support.h"
#include "x11_client.h"

namespace {

// What the command prints on both outputs.
std::string Output(const std::string& cmd) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    std::string out;
    char chunk[256];
    while (p != nullptr && std::fgets(chunk, sizeof chunk, p) != nullptr) out += chunk;
    if (p != nullptr) pclose(p);
    return out;
}

TEST(Xshot, WaitGoesOnWhileWindowsComeAndGo) {
    PXTEST_NEED_XVFB();
    std::atomic<bool> stop{false};
    std::thread churn([&] { xclient::ChurnWindows(pxtest::XvfbDisplay(), stop); });
    std::string said = Output("DISPLAY=" + pxtest::XvfbDisplay() + " " + XSHOT_EXE + " wait NoSuchWindow 1500");
    stop = true;
    churn.join();
    EXPECT_EQ(said, "xshot: no painted window named NoSuchWindow...\n");
}

}  // namespace
