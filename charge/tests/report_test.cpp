// The report PAXMORA.LOG, byte for byte.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "charge.h"
#include "pxtest_records.h"
#include "pxtest_support.h"
#include "today.h"

namespace {

class Report : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        dir = tmp.path();
        ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        pxtest::Reset();
    }
    void TearDown() override {
        unlink("PAXMORA.LOG");
        rmdir("PAXMORA.LOG");
        ASSERT_EQ(chdir(oldDir), 0);
        rmdir(dir.c_str());
    }
    static std::string Written() {
        std::ifstream in("PAXMORA.LOG", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    pxtest::TempDir tmp{"report"};
    std::string dir;
    char oldDir[4096];
};

std::string Right8(LONG l) {
    std::string s = std::to_string(l);
    return std::string(s.size() < 8 ? 8 - s.size() : 0, ' ') + s;
}

// What the report must hold for the totals and keys as they stand.
std::string Expected() {
    std::string s = "[Paxmora 計算結果詳細]\r\n\r\n";
    s += "1日平均        : " + Right8(lAverage) + " 円\r\n";
    s += "今日の合計     : " + Right8(lTCharge) + " 円\r\n";
    s += "先月の合計     : " + Right8(lLMCharge) + " 円\r\n";
    s += "今月の合計     : " + Right8(lTMCharge) + " 円\r\n";
    s += "過去30日の合計 : " + Right8(lGoukei) + " 円\r\n\r\n";
    for (int i = 0; i < 30; i++)
        s += std::string(i < 10 ? " " : "") + std::to_string(i) + " : " + szDate[i] + " " +
             Right8(lDayCharge[i]) + " 円\r\n";
    return s;
}

TEST_F(Report, Bytes) {
    SetToday(1996, 1, 31);
    GetDateStr(szDate);
    lAverage = 120;
    lTCharge = 0;
    lLMCharge = -5;
    lTMCharge = 99999999;
    lGoukei = INT_MIN;
    for (int i = 0; i < 30; i++) lDayCharge[i] = i * 7;
    lDayCharge[3] = 450;
    lDayCharge[29] = 0;
    PutLog();
    const std::string report = Written();
    EXPECT_EQ(report, Expected());

    // The encoding and the layout, spelled out.
    EXPECT_EQ(report.substr(0, 22),
              "\x5b\x50\x61\x78\x6d\x6f\x72\x61\x20\x8c\x76\x8e\x5a\x8c\x8b\x89\xca\x8f\xda\x8d\xd7\x5d");
    EXPECT_NE(report.find("\x31\x93\xfa\x95\xbd\x8b\xcf        :      120 \x89\x7e\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\n 3 : 96/01/05      450 \x89\x7e\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\n29 : 96/01/31        0 \x89\x7e\r\n"), std::string::npos);
    EXPECT_NE(report.find(":       -5 \x89\x7e\r\n"), std::string::npos);
    EXPECT_NE(report.find(": -2147483648 \x89\x7e\r\n"), std::string::npos);
    EXPECT_EQ(report.find("\n\n"), std::string::npos);  // every line ends CR LF
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
}

TEST_F(Report, ReplacesAnOldReport) {
    {
        std::ofstream old("PAXMORA.LOG", std::ios::binary);
        old << std::string(5000, 'z');
    }
    SetToday(1996, 4, 30);
    szZovLogPath[0] = '\0';  // no record file: a report of zeros
    ASSERT_FALSE(GetCharge());
    PutLog();
    PutLog();
    EXPECT_EQ(Written(), Expected());
    EXPECT_NE(Written().find("\r\n 0 : 96/04/01        0 \x89\x7e\r\n"), std::string::npos);
}

// In a directory others may write to, someone else's link of that name
// leads nowhere: the file it points to is neither written nor made, and the
// report is skipped silently.  The user's own link is followed as before,
// and a regular file of another user's that the user may write is replaced
// as before.  With or without the sticky bit, whatever the system's
// protected_symlinks setting.
TEST_F(Report, AnotherUsersLinkIsNeverFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    SetToday(1996, 1, 31);
    GetDateStr(szDate);
    const std::string victim = dir + "/victim.txt", made = dir + "/made.txt", mine = dir + "/mine.txt";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, uid_t>> links;  // from PAXMORA.LOG on: target, owner
        std::string reached;                               // the file a report would land in
        bool written;
    } const cases[] = {
        {"another user's link to the user's file", {{victim, pxtest::kNobody}}, victim, false},
        {"another user's link to a file not there", {{made, pxtest::kNobody}}, made, false},
        {"another user's relative link", {{"../victim.txt", pxtest::kNobody}}, victim, false},
        {"the user's own link", {{mine, 0}}, mine, true},
        {"the user's own relative link", {{"../mine.txt", 0}}, mine, true},
        {"the user's link to another user's link", {{"next", 0}, {victim, pxtest::kNobody}}, victim, false},
        {"the user's links in a row", {{"next", 0}, {"../mine.txt", 0}}, mine, true},
    };
    for (mode_t shared : {01777, 0777}) {
        const std::string pub = dir + (shared & 01000 ? "/sticky" : "/open");
        ASSERT_EQ(mkdir(pub.c_str(), 0700), 0);
        ASSERT_EQ(chmod(pub.c_str(), shared), 0);
        ASSERT_EQ(chdir(pub.c_str()), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shared & 01000 ? ", sticky" : ", no sticky bit"));
            std::ofstream(victim, std::ios::binary) << "precious";
            std::ofstream(mine, std::ios::binary) << "old report";
            unlink(made.c_str());
            std::string from = "PAXMORA.LOG";
            for (const auto& [target, owner] : c.links) {
                ASSERT_EQ(symlink(target.c_str(), from.c_str()), 0);
                ASSERT_EQ(lchown(from.c_str(), owner, owner), 0);
                from = "next";
            }
            pxtest::Reset();
            PutLog();
            std::ifstream in(c.reached, std::ios::binary);
            std::ostringstream got;
            got << in.rdbuf();
            if (c.written) {
                EXPECT_EQ(got.str(), Expected());
            } else {
                EXPECT_EQ(got.str(), c.reached == made ? "" : "precious");
                EXPECT_EQ(access(made.c_str(), F_OK), -1);
            }
            EXPECT_TRUE(pxtest::MessageBoxCalls().empty());
            unlink("PAXMORA.LOG");
            unlink("next");
        }
        // A regular file of another user's, open to the user, as before
        // (in a sticky directory the system's protected_regular has a say).
        if (!(shared & 01000)) {
            std::ofstream("PAXMORA.LOG") << "theirs";
            ASSERT_EQ(chown("PAXMORA.LOG", pxtest::kNobody, pxtest::kNobody), 0);
            ASSERT_EQ(chmod("PAXMORA.LOG", 0666), 0);
            PutLog();
            EXPECT_EQ(Written(), Expected());
            unlink("PAXMORA.LOG");
        }
        ASSERT_EQ(chdir(dir.c_str()), 0);
        rmdir(pub.c_str());
    }
    unlink(victim.c_str());
    unlink(mine.c_str());
}

TEST_F(Report, SilentWhenItCannotBeCreated) {
    ASSERT_EQ(mkdir("PAXMORA.LOG", 0700), 0);
    PutLog();
    struct stat st;
    ASSERT_EQ(stat("PAXMORA.LOG", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(pxtest::MessageBoxCalls().empty());
}

// A pipe of that name is not a report either: with nobody reading it
// PutLog does not wait for a reader, and a reader gets nothing.  Should
// PutLog wait all the same, the watchdog reads the pipe, which ends the
// wait and fails the test.
TEST_F(Report, PipeOfThatNameIsSkippedWithoutWaiting) {
    SetToday(1996, 1, 31);
    GetDateStr(szDate);
    for (bool reader : {false, true}) {
        SCOPED_TRACE(reader);
        ASSERT_EQ(mkfifo("PAXMORA.LOG", 0600), 0);
        int fd = reader ? open("PAXMORA.LOG", O_RDONLY | O_NONBLOCK) : -1;
        std::atomic<bool> done{false}, waited{false};
        std::thread watchdog([&] {
            int r = -1;  // kept open until PutLog is done, so its writes go somewhere
            for (int ms = 0; !done; ms += 10) {
                usleep(10000);
                if (ms >= 5000 && !reader && r < 0) r = open("PAXMORA.LOG", O_RDONLY | O_NONBLOCK);
            }
            waited = r >= 0;
            if (r >= 0) close(r);
        });
        PutLog();
        done = true;
        watchdog.join();
        EXPECT_FALSE(waited);
        if (reader) {
            char c;
            EXPECT_EQ(read(fd, &c, 1), 0);  // end of data: written nothing, and closed
            close(fd);
        }
        ASSERT_EQ(unlink("PAXMORA.LOG"), 0);
    }
    EXPECT_TRUE(pxtest::MessageBoxCalls().empty());
}

}  // namespace
