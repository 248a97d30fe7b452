// pxtest_support.h - what the tests of every directory share: a fresh
// temporary directory and the gate of the tests that need the test Xvfb
// (the pixel helper is pxtest::ColorAt in pxtest_window.h).  No toolkit.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "win16.h"

namespace pxtest {

// A fresh empty directory /tmp/px-<tag>-XXXXXX, removed with everything in
// it when this goes; path() is empty when none could be made.
class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        std::string tmpl = "/tmp/px-" + tag + "-XXXXXX";
        if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

// The test Xvfb that tools/check.sh starts (PX_XVFB_DISPLAY), and whether a
// test without it fails (PX_REQUIRE_XVFB=1) rather than skips.
inline std::string XvfbDisplay() {
    const char* d = std::getenv("PX_XVFB_DISPLAY");
    return d != nullptr ? d : "";
}
inline bool XvfbRequired() {
    const char* r = std::getenv("PX_REQUIRE_XVFB");
    return r != nullptr && std::string(r) == "1";
}

}  // namespace pxtest

// Skips the test, or fails it when the Xvfb is required, unless the test
// Xvfb is there and `ready` holds (`what` names what else is needed).
#define PXTEST_NEED_XVFB_AND(ready, what)                                                     \
    do {                                                                                      \
        if (pxtest::XvfbDisplay().empty() || !(ready)) {                                      \
            if (pxtest::XvfbRequired()) FAIL() << "PX_XVFB_DISPLAY" what " required";          \
            GTEST_SKIP() << "no Xvfb (PX_XVFB_DISPLAY unset)" what;                           \
        }                                                                                     \
    } while (0)
#define PXTEST_NEED_XVFB() PXTEST_NEED_XVFB_AND(true, "")
