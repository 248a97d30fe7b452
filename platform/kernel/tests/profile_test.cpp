// The private profile functions: Windows' reading rules, edits that keep the
// rest of a file, the write cache and its one-step replacement on disk, bad
// files, and the module file name.
#include <gtest/gtest.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pxtest_profile.h"
#include "pxtest_support.h"
#include "win16.h"

namespace fs = std::filesystem;

namespace {

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        dir = tmp.path();
        ini = (dir / "TEST.INI").string();
    }
    void TearDown() override {
        WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str());
        fs::remove_all(dir);
    }
    void Put(const std::string& bytes) { std::ofstream(ini, std::ios::binary) << bytes; }
    std::string Disk() const {
        std::ifstream in(ini, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Get(const char* section, const char* key, const char* def = "dflt", INT size = 64) {
        char buf[64];
        INT n = GetPrivateProfileString(section, key, def, buf, size, ini.c_str());
        EXPECT_EQ(n, INT(std::strlen(buf)));
        return buf;
    }
    void Flush() { EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str())); }

    pxtest::TempDir tmp{"profile"};
    fs::path dir;
    std::string ini;
};

// A hand-written file with the usual quirks; Shift-JIS names included.
const char kSample[] =
    "stray=before any section\r\n"
    "[Window]\r\n"
    "X=12\r\n"
    "  Name  =   spaced value   \r\n"
    "Quoted=\"  kept inside  \"\r\n"
    "Single='one'\r\n"
    "Half=\"open\r\n"
    ";Hidden=comment\r\n"
    "  ; Indented=comment\r\n"
    "Long=abcdefghij\r\n"
    "Empty=\r\n"
    "no equals sign here\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "[window]\r\n"
    "Other=in the second Window\r\n"
    "[ Spaced Section ]\r\n"
    "k=v\r\n"
    "[\x83\x5D]\r\n"  // a name whose trail byte is ']'
    "k=dbcs\r\n"
    "[\x83\x61]\r\n"  // trail byte 'a' must not fold to 'A'
    "k=lower trail\r\n"
    "[Unclosed\r\n"
    "k=still a section\r\n";

TEST_F(Profile, ReadsAsWindowsDoes) {
    Put(kSample);
    struct Case {
        const char *section, *key, *def;
        INT size;
        const char* want;
    } cases[] = {
        {"Window", "X", "dflt", 64, "12"},
        {"WINDOW", "x", "dflt", 64, "12"},                     // case
        {"  Window ", " X ", "dflt", 64, "12"},                // blanks around the names asked for
        {"Window", "name", "dflt", 64, "spaced value"},       // blanks around names and values
        {"Window", "Quoted", "dflt", 64, "  kept inside  "},  // matching quotes
        {"Window", "Single", "dflt", 64, "one"},
        {"Window", "Half", "dflt", 64, "\"open"},             // no matching quote: kept
        {"Window", "Hidden", "dflt", 64, "dflt"},             // comments
        {"Window", ";Hidden", "dflt", 64, "dflt"},
        {"Window", "Indented", "dflt", 64, "dflt"},
        {"Window", "Long", "dflt", 5, "abcd"},                // cut to the buffer
        {"Window", "Long", "dflt", 1, ""},
        {"Window", "Nothing", "a longer default", 5, "a lo"},
        {"Window", "Empty", "dflt", 64, ""},                  // present but empty is not the default
        {"Window", "Nothing", "dflt", 64, "dflt"},            // defaults
        {"Window", "Nothing", nullptr, 64, ""},
        {"Window", "Nothing", "dflt  \t ", 64, "dflt"},       // a default's trailing blanks go
        {"Nowhere", "X", "dflt", 64, "dflt"},
        {"Window", "dup", "dflt", 64, "first"},               // first duplicate wins
        {"Window", "Other", "dflt", 64, "dflt"},              // duplicate section: first wins
        {"Window", "stray", "dflt", 64, "dflt"},              // keys before any section
        {"Spaced Section", "K", "dflt", 64, "v"},
        {"\x83\x5D", "k", "dflt", 64, "dbcs"},
        {"\x83\x41", "k", "dflt", 64, "dflt"},
        {"\x83\x61", "k", "dflt", 64, "lower trail"},
        {"Unclosed", "k", "dflt", 64, "still a section"},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.section, c.key, c.def, c.size), c.want) << c.section << "/" << c.key;

    // A UTF-8 byte-order mark in front of the first section does not hide it.
    Put("\xEF\xBB\xBF[Window]\r\nX=12\r\n");
    EXPECT_EQ(Get("Window", "X"), "12");
    char names[16];
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", names, sizeof names, ini.c_str()), 7);
    EXPECT_STREQ(names, "Window");

    // A missing file gives the default too.
    char buf[16];
    EXPECT_EQ(GetPrivateProfileString("Window", "X", "none", buf, sizeof buf, (dir / "NO.INI").c_str()), 4);
    EXPECT_STREQ(buf, "none");
}

TEST_F(Profile, ListsSectionsAndKeys) {
    Put("[A]\nk1=1\nK1=dup\nk2=2\n[b]\n[a]\nk3=3\n");
    char buf[32];
    INT n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, ini.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("A\0b\0", 5));
    n = GetPrivateProfileString("a", nullptr, "", buf, sizeof buf, ini.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("k1\0k2\0", 7));
    n = GetPrivateProfileString("a", nullptr, "", buf, 6, ini.c_str());  // cut, still double NUL
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::string(buf, 6), std::string("k1\0k\0\0", 6));
}

TEST_F(Profile, ReadsAfterEditsFindEveryNameWhereItNowIs) {
    // Each edit moves the lines after it; the cached file must still find all.
    Put("[A]\na=1\n[B]\nb=2\n[C]\nc=3\n[b]\nb=later\n");
    const char* reads[][2] = {{"A", "a"}, {"A", "a2"}, {"B", "b"}, {"C", "c"}, {"D", "d"}};
    struct Step {
        const char *section, *key, *value;
        const char* want[5];
    } steps[] = {
        {"A", "a2", "new", {"1", "new", "2", "3", "dflt"}},           // a line added early
        {"B", nullptr, nullptr, {"1", "new", "later", "3", "dflt"}},  // the second [b] is now the first
        {"A", "a", nullptr, {"dflt", "new", "later", "3", "dflt"}},
        {"D", "d", "4", {"dflt", "new", "later", "3", "4"}},          // a section at the end
        {"C", "c", "33", {"dflt", "new", "later", "33", "4"}},        // a line rewritten
        {"A", nullptr, nullptr, {"dflt", "dflt", "later", "33", "4"}},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(WritePrivateProfileString(s.section, s.key, s.value, ini.c_str()));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Get(reads[i][0], reads[i][1]), s.want[i]) << "after " << s.section << "/" << (s.key ? s.key : "");
    }
}

TEST_F(Profile, ReadsSignedDecimalPrefixAs16Bits) {
    Put("[N]\na=12abc\nb=abc\nc=-8\nd=+7\ne=70000\nf=\"5\"\ng=\nh=  42  \ni=-\n");
    struct Case {
        const char* key;
        INT def;
        UINT want;
    } cases[] = {
        {"a", 99, 12},   {"b", 99, 0},    {"c", 99, 0xFFF8}, {"d", 99, 7},
        {"e", 99, 4464},                                      // 70000 kept to 16 bits
        {"f", 99, 5},    {"g", 99, 0},    {"h", 99, 42},     {"i", 99, 0},  // g: present but empty
        {"missing", -1, 0xFFFF},          {"missing", INT(0x8000), 0x8000},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("n", c.key, c.def, ini.c_str()), c.want) << c.key;
    EXPECT_EQ(INT(GetPrivateProfileInt("N", "c", 0, ini.c_str())), -8);
    EXPECT_EQ(GetPrivateProfileInt("N", "a", 3, (dir / "NO.INI").c_str()), 3u);
}

TEST_F(Profile, WritesChangeOnlyTheirLine) {
    struct Case {
        const char* before;  // nullptr: no file yet
        const char *section, *key, *value;
        const char* after;
    } cases[] = {
        {nullptr, "Window", "X", "5", "[Window]\r\nX=5\r\n"},
        {"; mine\n[Window]\n  x = 1 \nY=2\n", "Window", "X", "-8", "; mine\n[Window]\nx=-8\nY=2\n"},
        {"[Window]\nX=1\n\n[Path]\np=q\n", "window", "Y", "7", "[Window]\nX=1\nY=7\n\n[Path]\np=q\n"},
        {"[Window]\r\nX=1", "Window", "Y", "2", "[Window]\r\nX=1\r\nY=2\r\n"},
        {"[Window]", "Window", "Y", "2", "[Window]\r\nY=2\r\n"},
        // A new section follows the last line directly; blank lines stay where they are.
        {"[Window]\nX=1\n", "Path", "P", "/a b", "[Window]\nX=1\n[Path]\nP=/a b\n"},
        {"[Window]\r\nX=1", "Path", "P", "q", "[Window]\r\nX=1\r\n[Path]\r\nP=q\r\n"},
        {"[Window]\nX=1\n\n", "Path", "P", "q", "[Window]\nX=1\n\n[Path]\nP=q\n"},
        // A byte-order mark is not part of the first name, and stays in front.
        {"\xEF\xBB\xBF[Window]\r\nX=1\r\n", "Window", "X", "2", "\xEF\xBB\xBF[Window]\r\nX=2\r\n"},
        {"\xEF\xBB\xBF", "Window", "X", "2", "\xEF\xBB\xBF[Window]\r\nX=2\r\n"},
        {"[W]\nX=1\nX=2\n", "W", "X", "3", "[W]\nX=3\nX=2\n"},          // first duplicate
        {"[W]\nX=1\n;c\nY=2\n", "W", "X", nullptr, "[W]\n;c\nY=2\n"},  // NULL value deletes the key
        {"[A]\na=1\n[W]\nX=1\n[B]\n", "W", nullptr, nullptr, "[A]\na=1\n[B]\n"},  // NULL key: the section
        {"[W]\nX=1\n", "W", "X", "1", "[W]\nX=1\n"},
        {"[W]\nX=1\n", "W", "X\nY", "1", "[W]\nX=1\n"},             // would break the format: refused
        {"[W]\nX=1\n", "W", "X", "1\r\n[Evil]", "[W]\nX=1\n"},
    };
    for (const auto& c : cases) {
        fs::remove(ini);
        if (c.before) Put(c.before);
        WritePrivateProfileString(c.section, c.key, c.value, ini.c_str());
        Flush();
        EXPECT_EQ(Disk(), c.after) << (c.before ? c.before : "(no file)");
    }
}

TEST_F(Profile, WritesAreCachedUntilFlushedAndReplaceTheFileOnce) {
    Put("[W]\r\nA=0\r\n");
    struct stat st {};
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    ino_t before = st.st_ino;
    int replaced = pxtest::ProfileReplaceCount();
    for (int i = 0; i < 19; ++i) {
        char key[8], value[8];
        std::snprintf(key, sizeof key, "K%d", i);
        std::snprintf(value, sizeof value, "%d", -i);
        ASSERT_TRUE(WritePrivateProfileString("W", key, value, ini.c_str()));
    }
    EXPECT_EQ(Get("W", "K18"), "-18");  // reads see what is not yet on disk
    EXPECT_EQ(Disk(), "[W]\r\nA=0\r\n");
    Flush();
    EXPECT_EQ(pxtest::ProfileReplaceCount(), replaced + 1);
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_NE(st.st_ino, before);
    EXPECT_NE(Disk().find("K0=0\r\nK1=-1\r\n"), std::string::npos);

    // Reading another file writes out the cached one first.
    WritePrivateProfileString("W", "A", "1", ini.c_str());
    Get("W", "A");  // the same file: stays cached
    EXPECT_EQ(pxtest::ProfileReplaceCount(), replaced + 1);
    char buf[8];
    GetPrivateProfileString("W", "A", "", buf, sizeof buf, (dir / "OTHER.INI").c_str());
    EXPECT_EQ(pxtest::ProfileReplaceCount(), replaced + 2);
    EXPECT_NE(Disk().find("A=1\r\n"), std::string::npos);
}

TEST_F(Profile, ThousandsOfCachedRewritesKeepEveryOtherLine) {
    // Rewritten lines leave their old text behind in the cached file until
    // it is tidied; the file must come out the same either way.
    Put("; top\r\n[W]\r\nA=0\r\n;mid\r\nB=0\r\n[V]\r\nC=0");
    std::string a, b;
    for (int i = 0; i < 5000; ++i) {
        a = std::to_string(i) + std::string(i % 40, 'a');
        b = std::to_string(-i);
        ASSERT_TRUE(WritePrivateProfileString("W", "A", a.c_str(), ini.c_str()));
        ASSERT_TRUE(WritePrivateProfileString("w", "b", b.c_str(), ini.c_str()));
        if (i % 1000 == 0) {
            EXPECT_TRUE(WritePrivateProfileString("V", "New", a.c_str(), ini.c_str()));
            EXPECT_TRUE(WritePrivateProfileString("V", "New", nullptr, ini.c_str()));
            EXPECT_EQ(Get("W", "A"), a);
        }
    }
    Flush();
    // C=0 gained a line end when a key first went after it.
    EXPECT_EQ(Disk(), "; top\r\n[W]\r\nA=" + a + "\r\n;mid\r\nB=" + b + "\r\n[V]\r\nC=0\r\n");
}

TEST_F(Profile, CachedWritesReachTheDiskAtExit) {
    Put("[W]\nA=0\n");
    EXPECT_EXIT(
        {
            WritePrivateProfileString("W", "A", "1", ini.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Disk(), "[W]\nA=1\n");
}

TEST_F(Profile, FailedReplacementKeepsTheOldFile) {
    const std::string old = "; hand-made\r\n[W]\r\nA=0\r\n";
    for (auto fault : {pxtest::ProfileFault::Write, pxtest::ProfileFault::Rename}) {
        Put(old);
        pxtest::FailNextProfileReplace(fault);
        WritePrivateProfileString("W", "A", "1", ini.c_str());
        EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str()));
        EXPECT_EQ(Disk(), old);
        EXPECT_EQ(Get("W", "A"), "0");  // the lost change is gone from the cache too
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temp file left
    }
}

uid_t UserId() { return pxtest::AsOrdinaryUser::Uid(); }
gid_t GroupId() { return pxtest::AsOrdinaryUser::Gid(); }

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ino_t Inode(const fs::path& file) {
    struct stat st {};
    return lstat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A directory the ordinary user may (or may not) write, and a file in it.
fs::path UserDir(const fs::path& parent, const char* name, bool writable) {
    fs::path d = parent / name;
    fs::create_directory(d);
    EXPECT_EQ(chown(d.c_str(), UserId(), GroupId()), 0);
    fs::permissions(d, writable ? fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec
                                : fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    return d;
}
void UserFile(const fs::path& file, const std::string& bytes, fs::perms perms, bool own = true) {
    std::ofstream(file, std::ios::binary) << bytes;
    if (own) {
        EXPECT_EQ(chown(file.c_str(), UserId(), GroupId()), 0);
    }
    fs::permissions(file, perms);
}

TEST_F(Profile, AFileInADirectoryThatCannotBeWrittenIsRewrittenInPlace) {
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec);
    const fs::path ro = UserDir(dir, "ro", false), file = ro / "P.INI";
    const std::string old = "; kept\r\n[W]\r\nA=0\r\nLong=" + std::string(300, 'x') + "\r\n";
    UserFile(file, old, fs::perms::owner_read | fs::perms::owner_write);
    const ino_t inode = Inode(file);
    {
        pxtest::AsOrdinaryUser user;
        // A full disk at the first write leaves the old text as it was.
        pxtest::FailNextProfileReplace(pxtest::ProfileFault::Write);
        WritePrivateProfileString("W", "A", "1", file.c_str());
        EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()));
        EXPECT_EQ(Bytes(file), old);
        // Then the file is rewritten where it is, shorter than before.
        WritePrivateProfileString("W", "A", "2", file.c_str());
        WritePrivateProfileString("W", "Long", nullptr, file.c_str());
        EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()));
    }
    EXPECT_EQ(Bytes(file), "; kept\r\n[W]\r\nA=2\r\n");
    EXPECT_EQ(Inode(file), inode);
    EXPECT_EQ(std::distance(fs::directory_iterator(ro), fs::directory_iterator()), 1);
    fs::permissions(ro, fs::perms::owner_all);
}

// What a reader sees of a file padded with blanks at its end.
std::string WithoutTrailingBlanks(std::string s) {
    while (!s.empty() && std::strchr(" \t\r\n", s.back()) != nullptr) s.pop_back();
    return s;
}

// A save of `file` as the ordinary user in a child process, which kills
// itself just before its nth call that changes a file (0: never).  Whether
// it was killed; a save that runs to its end must succeed.
bool SaveKilledAt(int n, const fs::path& file, const std::function<void()>& edit) {
    pid_t child = fork();
    if (child == 0) {
        pxtest::AsOrdinaryUser user;
        edit();
        pxtest::KillBeforeFileCall(n);
        _exit(WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()) ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return false;
}

// Where no temporary file can be made, a kill at any step of the rewrite
// leaves the old text or the new one (blanks after it aside), never a mix.
TEST_F(Profile, AKillAtAnyStepOfARewriteInPlaceLeavesTheOldOrTheNewText) {
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec);
    const fs::path ro = UserDir(dir, "ro", false), file = ro / "P.INI";
    const std::string head = "; kept\r\n[W]\r\nA=0\r\n", tail = "[V]\r\nB=" + std::string(200, 'b') + "\r\n";
    struct Case {
        const char* what;
        std::function<void(const char*)> edit;
        std::string after;
    } cases[] = {
        {"longer", [](const char* f) { WritePrivateProfileString("W", "A", "123456789", f); },
         "; kept\r\n[W]\r\nA=123456789\r\n" + tail},
        {"shorter", [](const char* f) { WritePrivateProfileString("V", "B", "1", f); }, head + "[V]\r\nB=1\r\n"},
        {"a new section", [](const char* f) { WritePrivateProfileString("P", "Z", "/a", f); },
         head + tail + "[P]\r\nZ=/a\r\n"},
    };
    for (const Case& c : cases) {
        int kills = 0;
        for (int n = 1; n < 100; ++n) {
            SCOPED_TRACE(testing::Message() << c.what << ", killed before file call " << n);
            UserFile(file, head + tail, fs::perms::owner_read | fs::perms::owner_write);
            const ino_t inode = Inode(file);
            bool killed = SaveKilledAt(n, file, [&] { c.edit(file.c_str()); });
            const std::string now = Bytes(file);
            EXPECT_EQ(Inode(file), inode);
            if (!killed) {
                EXPECT_EQ(now, c.after);
                break;
            }
            ++kills;
            const std::string seen = WithoutTrailingBlanks(now);
            EXPECT_TRUE(seen == WithoutTrailingBlanks(head + tail) || seen == WithoutTrailingBlanks(c.after))
                << "the file reads\n" << now;
        }
        EXPECT_GE(kills, 3) << c.what;  // it wrote, synced and cut the file at least
    }
    fs::permissions(ro, fs::perms::owner_all);
}

// Kills at random moments of saves in place of a 2.3 MB file, whose last
// line changes its length each time.
TEST_F(Profile, RandomKillsDuringRewritesInPlaceOfALargeFileLeaveOneTextOrTheOther) {
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec);
    const fs::path ro = UserDir(dir, "ro", false), file = ro / "BIG.INI";
    std::string big = "[Window]\r\nX=20\r\nY=30\r\n[Big]\r\n";
    for (int i = 0; big.size() < 2300000; ++i) big += "Key" + std::to_string(i) + "=" + std::string(30, 'v') + "\r\n";
    const std::string paths[2] = {"/a/b", "/a/much/longer/path/to/the/records"};
    const std::string texts[2] = {big + "[Path]\r\nZovLogPath=" + paths[0] + "\r\n",
                                  big + "[Path]\r\nZovLogPath=" + paths[1] + "\r\n"};
    UserFile(file, texts[0], fs::perms::owner_read | fs::perms::owner_write);
    std::mt19937 rng(24);
    int mixed = 0;
    for (int round = 0; round < 200; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        if (child == 0) {
            // Saves one text, then the other, until it is killed.
            pxtest::AsOrdinaryUser user;
            close(ready[0]);
            for (unsigned i = 0;; ++i) {
                WritePrivateProfileString("Path", "ZovLogPath", paths[i % 2].c_str(), file.c_str());
                WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str());
                if (i == 0 && write(ready[1], "r", 1) != 1) _exit(1);
            }
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);  // one save done: the next ones are under way
        close(ready[0]);
        usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(rng));
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        const std::string seen = WithoutTrailingBlanks(Bytes(file));
        if (seen != WithoutTrailingBlanks(texts[0]) && seen != WithoutTrailingBlanks(texts[1])) ++mixed;
    }
    EXPECT_EQ(mixed, 0);
    fs::permissions(ro, fs::perms::owner_all);
}

// Whether "/" is a mount point in this process's view (the fifth field of
// a line of /proc/self/mountinfo).
bool RootIsAMountPoint() {
    std::ifstream info("/proc/self/mountinfo");
    std::string id, parent, device, root, at;
    for (std::string line; std::getline(info, line);)
        if (std::istringstream(line) >> id >> parent >> device >> root >> at && at == "/") return true;
    return false;
}

// On ext2 nothing reserves room ahead (no fallocate): a text that needs
// more blocks than the full disk has keeps the old one whole; one that fits
// is written.  The settings file lies in a directory the user may not write.
TEST_F(Profile, AFullDiskWithoutFallocateKeepsTheOldText) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for a loop mount";
    // With a root that is no mount point of its own (a chroot), a mount
    // namespace of its own would show this process its executable outside
    // its root from then on (/proc/self/exe), and the later tests of this
    // binary would no longer find it.
    if (!RootIsAMountPoint()) GTEST_SKIP() << "the root is no mount point (a chroot)";
    // The mount lives in this process's own namespace and goes with it.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace: " << std::strerror(errno);
    const fs::path image = dir / "ext2.img", mnt = dir / "mnt";
    fs::create_directory(mnt);
    const std::string make = "truncate -s 1M '" + image.string() + "' && mkfs.ext2 -q -F -b 1024 -m 0 '" +
                             image.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    const std::string mountIt = "mount -o loop '" + image.string() + "' '" + mnt.string() + "' 2>/dev/null";
    if (std::system(mountIt.c_str()) != 0) GTEST_SKIP() << "no loop device";
    struct Unmount {
        const fs::path& at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mnt};
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(mnt, fs::perms::owner_all | fs::perms::others_exec);
    const fs::path ro = UserDir(mnt, "ro", false), file = ro / "P.INI";
    // 8119 bytes: eight blocks of 1024, 73 bytes of the last one free.
    std::string old = "[Window]\r\nX=20\r\nY=30\r\n[Path]\r\nZovLogPath=/a/b\r\n[Big]\r\n";
    while (old.size() < 8000) old.append("Key=").append(20, 'v').append("\r\n");
    old.append(8119 - 2 - old.size(), ';').append("\r\n");
    ASSERT_EQ(old.size(), 8119u);
    UserFile(file, old, fs::perms::owner_read | fs::perms::owner_write);
    {
        // The disk full to its last block.
        std::ofstream fill(mnt / "FILL", std::ios::binary);
        const std::string block(1024, 'f');
        while (fill.write(block.data(), block.size()) && fill.flush()) {
        }
    }
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(mnt.c_str(), &vfs), 0);
    ASSERT_EQ(vfs.f_bavail, 0u);
    const std::string longer(200, 'L'), shorter = "/c";
    {
        pxtest::AsOrdinaryUser user;
        WritePrivateProfileString("Path", "ZovLogPath", longer.c_str(), file.c_str());
        EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()));
    }
    EXPECT_EQ(Bytes(file), old);
    {
        pxtest::AsOrdinaryUser user;
        EXPECT_EQ(GetPrivateProfileInt("Window", "X", 0, file.c_str()), 20u);
        WritePrivateProfileString("Path", "ZovLogPath", shorter.c_str(), file.c_str());
        EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()));
    }
    std::string now = old;
    now.replace(now.find("/a/b"), 4, shorter);
    EXPECT_EQ(Bytes(file), now);
    fs::permissions(ro, fs::perms::owner_all);
}

TEST_F(Profile, AFileTheUserMayNotWriteIsNeverReplaced) {
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec);
    const fs::path rw = UserDir(dir, "rw", true);
    const std::string old = "[W]\nA=0\n";
    const fs::perms rw_r = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    const fs::perms r_r = fs::perms::owner_read | fs::perms::others_read;
    // Read-only; another user's; a link to a read-only file elsewhere.
    UserFile(rw / "READONLY.INI", old, r_r);
    UserFile(rw / "THEIRS.INI", old, rw_r, false);
    const fs::path elsewhere = UserDir(dir, "elsewhere", true);
    UserFile(elsewhere / "TARGET.INI", old, r_r);
    fs::create_symlink(elsewhere / "TARGET.INI", rw / "LINK.INI");
    EXPECT_EQ(lchown((rw / "LINK.INI").c_str(), UserId(), GroupId()), 0);
    for (const char* name : {"READONLY.INI", "THEIRS.INI", "LINK.INI"}) {
        SCOPED_TRACE(name);
        const fs::path file = rw / name;
        const ino_t inode = Inode(file);
        {
            pxtest::AsOrdinaryUser user;
            WritePrivateProfileString("W", "A", "1", file.c_str());
            EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()));
        }
        EXPECT_EQ(Bytes(file), old);
        EXPECT_EQ(Inode(file), inode);
    }
    EXPECT_TRUE(fs::is_symlink(rw / "LINK.INI"));
    // Another user's file that the user may write is written where it is, still theirs.
    const fs::path shared = rw / "SHARED.INI";
    UserFile(shared, old, rw_r | fs::perms::others_write, false);
    const ino_t inode = Inode(shared);
    {
        pxtest::AsOrdinaryUser user;
        WritePrivateProfileString("W", "A", "1", shared.c_str());
        EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, shared.c_str()));
    }
    EXPECT_EQ(Bytes(shared), "[W]\nA=1\n");
    EXPECT_EQ(Inode(shared), inode);
    struct stat st {};
    ASSERT_EQ(stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(std::distance(fs::directory_iterator(rw), fs::directory_iterator()), 4);
}

// Root may write any file; a file without a write bit is still left alone.
TEST_F(Profile, AFileWithoutAWriteBitStaysAsItIsForRootToo) {
    const std::string old = "[W]\r\nA=0\r\n";
    Put(old);
    fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ino_t inode = Inode(ini);
    WritePrivateProfileString("W", "A", "1", ini.c_str());
    EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str()));
    EXPECT_EQ(Disk(), old);
    EXPECT_EQ(Inode(ini), inode);
    EXPECT_EQ(Get("W", "A"), "0");
}

TEST_F(Profile, TemporaryFilesLeftByDeadProcessesGoAtTheNextSave) {
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);  // a process that ran and is gone
    const std::string dead = std::to_string(child), alive = std::to_string(getppid());
    Put("[W]\nA=0\n");
    const std::vector<std::string> gone = {".TEST.INI." + dead + "-1.tmp", ".TEST.INI." + dead + "-27.tmp"};
    const std::vector<std::string> kept = {
        ".TEST.INI." + alive + "-1.tmp",  // its process still runs
        ".OTHER.INI." + dead + "-1.tmp",  // another file's
        ".TEST.INI.x-1.tmp", ".TEST.INI." + dead + ".tmp", ".TEST.INI." + dead + "-1.tmp.bak", "TEST.INI.bak"};
    for (const auto& name : gone) std::ofstream(dir / name) << "[W]\nA=9\n";
    for (const auto& name : kept) std::ofstream(dir / name) << "x";
    WritePrivateProfileString("W", "A", "1", ini.c_str());
    Flush();
    for (const auto& name : gone) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(Disk(), "[W]\nA=1\n");
}

TEST_F(Profile, ReplacementKeepsPermissionsAndAllowsLongNames) {
    Put("[W]\nA=0\n");
    fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WritePrivateProfileString("W", "A", "1", ini.c_str());
    Flush();
    EXPECT_EQ(fs::status(ini).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const std::string longName = (dir / (std::string(251, 'n') + ".INI")).string();  // 255 bytes
    WritePrivateProfileString("W", "A", "1", longName.c_str());
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, longName.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("W", "A", 0, longName.c_str()), 1u);
}

TEST_F(Profile, BadFilesNeitherCrashNorHangNorGetLost) {
    // Binary garbage with NUL bytes: read and edited, the rest kept byte for byte.
    std::mt19937 rng(7);
    std::string garbage;
    for (int i = 0; i < 20000; ++i) garbage += static_cast<char>(rng());
    garbage += std::string("\n[W]\nA=x\0y\n", 11);
    Put(garbage);
    EXPECT_EQ(Get("W", "A"), "x");  // the value ends at its NUL
    WritePrivateProfileString("Z", "B", "1", ini.c_str());
    Flush();
    EXPECT_EQ(Disk().substr(0, garbage.size()), garbage);
    EXPECT_EQ(Get("Z", "B"), "1");

    // A 10 MB line.
    Put("[W]\nX=3\nL=" + std::string(10 << 20, 'a') + "\n");
    EXPECT_EQ(GetPrivateProfileInt("W", "X", 0, ini.c_str()), 3u);
    EXPECT_EQ(Get("W", "L"), std::string(63, 'a'));
    WritePrivateProfileString("W", "Y", "4", ini.c_str());
    Flush();
    EXPECT_EQ(Disk().size(), 4u + 4 + 2 + (10u << 20) + 1 + 4);

    // Too big to be a settings file: not read, and not replaced.
    fs::resize_file(ini, 65u << 20);
    EXPECT_EQ(GetPrivateProfileInt("W", "X", 9, ini.c_str()), 9u);
    EXPECT_FALSE(WritePrivateProfileString("W", "X", "1", ini.c_str()));
    Flush();
    EXPECT_EQ(fs::file_size(ini), 65u << 20);

    // A directory or a pipe in the file's place: defaults, and left as it is.
    for (bool pipe : {false, true}) {
        fs::remove(ini);
        ASSERT_EQ(pipe ? mkfifo(ini.c_str(), 0600) : mkdir(ini.c_str(), 0700), 0);
        EXPECT_EQ(Get("W", "X"), "dflt");
        EXPECT_EQ(GetPrivateProfileInt("W", "X", 5, ini.c_str()), 5u);
        EXPECT_FALSE(WritePrivateProfileString("W", "X", "1", ini.c_str()));
        Flush();
        EXPECT_EQ(fs::status(ini).type(), pipe ? fs::file_type::fifo : fs::file_type::directory);
        fs::remove(ini);
    }
}

TEST_F(Profile, ModuleFileNameIsTheExecutablesRealPath) {
    char buf[4096];
    INT n = GetModuleFileName(nullptr, buf, sizeof buf);
    ASSERT_GT(n, 0);
    EXPECT_EQ(buf[0], '/');
    EXPECT_EQ(fs::path(buf).filename(), "platform_kernel_test");
    EXPECT_TRUE(fs::is_regular_file(buf));

    char small[5];
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 4);
    EXPECT_EQ(std::string(small), std::string(buf, 4));

    pxtest::SetModulePath("/opt/\x97\xbf\x8b\xe0/PAXMORA.EXE");  // file-system bytes unchanged
    EXPECT_EQ(GetModuleFileName(nullptr, buf, sizeof buf), 21);
    EXPECT_STREQ(buf, "/opt/\x97\xbf\x8b\xe0/PAXMORA.EXE");
    pxtest::SetModulePath(nullptr);
}

}  // namespace
