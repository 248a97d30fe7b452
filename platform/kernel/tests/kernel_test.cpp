// The KERNEL string helpers and the Windows directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "win16.h"

namespace {

TEST(Lstr, CopiesAppendsAndCounts) {
    char buf[16];
    EXPECT_EQ(lstrcpy(buf, "Pax"), buf);
    // Both calls return the destination pointer; "Pax" and "mora" fill 7 of the 16 bytes, plus the
    // NUL.
    EXPECT_EQ(lstrcat(buf, "mora"), buf);
    EXPECT_STREQ(buf, "Paxmora");
    EXPECT_EQ(lstrlen(buf), 7);
    EXPECT_EQ(lstrlen(""), 0);
    // A null pointer counts as length 0, where strlen would be undefined.
    EXPECT_EQ(lstrlen(nullptr), 0);
}

TEST(WindowsDirectory, TheExecutablesDirectoryWithoutTrailingSlash) {
    char buf[512];
    UINT n = GetWindowsDirectory(buf, sizeof buf);
    std::string dir = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    EXPECT_EQ(std::string(buf), dir);
    EXPECT_EQ(n, dir.size());
    EXPECT_NE(dir.back(), '/');
    // Too small: an empty string, and the size it needs.
    for (size_t size : {size_t(1), size_t(4), dir.size()}) {
        // The 'x' filling proves that the call itself wrote the leading NUL.
        std::string small(size, 'x');
        EXPECT_EQ(GetWindowsDirectory(small.data(), UINT(size)), dir.size() + 1);
        EXPECT_EQ(small[0], '\0') << size;
    }
    // The smallest size that fits: a 10-byte path needs 11 with its NUL, yet returns 10.
    EXPECT_EQ(GetWindowsDirectory(buf, UINT(dir.size() + 1)), dir.size());
}

}  // namespace
