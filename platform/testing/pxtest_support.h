// pxtest_support.h - what the tests of every directory share: a fresh
// temporary directory (also as the current one) and the gate of the tests
// that need the test Xvfb (the pixel helper is pxtest::ColorAt in
// pxtest_window.h).  No toolkit.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "pxtest_records.h"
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

// Runs each test in a fresh current directory with every record and queue
// empty, and goes back afterwards.
class InTempDir : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        ASSERT_TRUE(tmp_.ok());
        old_ = std::filesystem::current_path();
        ASSERT_TRUE(Enter());
    }
    void TearDown() override { std::filesystem::current_path(old_); }
    // Makes the directory the current one again.
    bool Enter() const { return chdir(tmp_.path().c_str()) == 0; }
    // Its real path, and the current directory's.
    std::string Dir() const { return std::filesystem::canonical(tmp_.path()).string(); }
    static std::string Cwd() { return std::filesystem::current_path().string(); }

private:
    TempDir tmp_{"cwd"};
    std::filesystem::path old_;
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

// Root may write anywhere, and the test command runs as root: where the
// user's rights matter, a test runs as an ordinary user (nobody) for the
// time of one scope.  Files that user must reach have to be open to it.
constexpr unsigned kNobody = 65534;
class AsOrdinaryUser {
public:
    AsOrdinaryUser() : root_(geteuid() == 0) {
        if (root_ && (setegid(kNobody) != 0 || seteuid(kNobody) != 0)) std::abort();
    }
    ~AsOrdinaryUser() {
        if (root_ && (seteuid(0) != 0 || setegid(0) != 0)) std::abort();
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
    // Who that user is, whether the tests run as root or not.
    static uid_t Uid() { return geteuid() == 0 ? kNobody : geteuid(); }
    static gid_t Gid() { return getegid() == 0 ? kNobody : getegid(); }

private:
    bool root_;
};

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
