// The settings file: its name beside the executable, every key with its
// default, the colour encoding, and saving all keys in one replacement.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pxtest_profile.h"
#include "pxtest_support.h"
#include "settings.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own empty directory and a path set through the real SetIniPath, so getters
// and PutIniSettings work on a file of its own. That file does not exist until a test calls Put or
// PutIniSettings.
class Settings : public ::testing::Test {
protected:
    // The module path is set only while SetIniPath runs, since the result stays in the global
    // szIniPath. The colours are globals too and are put back to their defaults here, because an
    // earlier test may have changed them.
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        dir = tmp.path();
        pxtest::SetModulePath((dir / "PAXMORA.EXE").c_str());
        SetIniPath(nullptr);
        pxtest::SetModulePath(nullptr);
        ASSERT_EQ(std::string(szIniPath), (dir / "PAXMORA.INI").string());
        gclr = RGB(0, 128, 0);
        aclr = dclr = lclr = mclr = RGB(0, 0, 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces the whole file. The stream is a temporary, so it is flushed and closed by the end
    // of the statement and a getter called next sees all the bytes. Binary mode keeps "\n" and
    // "\r\n" as given.
    void Put(const std::string& bytes) { std::ofstream(szIniPath, std::ios::binary) << bytes; }
    // The file byte for byte, line ends included; an empty string if it cannot be opened.
    std::string Disk() const {
        std::ifstream in(szIniPath, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    pxtest::TempDir tmp{"settings"};
    fs::path dir;
};

// An environment variable set (or, with nullptr, unset) for one scope.
struct EnvVar {
    std::string name;
    // Empty means the variable was not set at all, which differs from set to "": the destructor
    // unsets it in the first case and restores "" in the second.
    std::optional<std::string> saved;
    // The old value is copied before setenv runs, as the pointer from getenv may not outlive the
    // change. Scopes may nest on one variable: the inner one saves the outer one's value and gives
    // it back first.
    EnvVar(const char* n, const char* value) : name(n) {
        if (const char* v = getenv(n)) saved = v;
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~EnvVar() {
        if (saved)
            setenv(name.c_str(), saved->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// Returns a copy of the path, but szIniPath keeps it as well, so getters and PutIniSettings called
// afterwards use the file of the last module asked for.
std::string IniPathFor(const std::string& module) {
    pxtest::SetModulePath(module.c_str());
    SetIniPath(nullptr);
    pxtest::SetModulePath(nullptr);
    return szIniPath;
}

class SettingsPath : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        dir = tmp.path();
        // Search permission for group and others lets a test that carries on as an ordinary user
        // still reach paths below this directory.
        fs::permissions(dir, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
        // Points the per-user location into the test's directory, so no test touches the real one.
        // "cfg" is not created here; the first-save test relies on it being absent.
        xdg.emplace("XDG_CONFIG_HOME", (dir / "cfg").c_str());
    }
    // One test takes write permission off "ro", and its entries cannot be deleted until that is
    // back. In the other tests "ro" does not exist, so the error goes into ec instead of being
    // thrown.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir / "ro", fs::perms::owner_all, ec);
    }
    pxtest::TempDir tmp{"settings-path"};
    fs::path dir;
    // Optional because its value needs dir, which is known only in SetUp. Being the last member it
    // is destroyed first, so the environment is restored before tmp goes.
    std::optional<EnvVar> xdg;
};

TEST_F(SettingsPath, IsTheModuleNameWithIniForItsExtensionBesideIt) {
    const std::string d = dir.string();
    // A directory of 247 bytes.
    const std::string deep = d + "/" + std::string(246 - d.size(), 'd');
    // The directories have to exist, because a module in a missing directory gets the per-user
    // path instead.
    for (const std::string& sub : {d + "/pax.d", d + "/料金", deep}) fs::create_directories(sub);
    // The fourth character from the end decides. In "PAXMORA.EXE" it is the dot, so the last three
    // become "INI", in capitals even after "exe". In "paxmora.x" it is "r", so ".ini" is appended.
    struct Case {
        std::string module, ini;
    } cases[] = {
        {d + "/PAXMORA.EXE", d + "/PAXMORA.INI"},
        {d + "/paxmora", d + "/paxmora.ini"},
        {d + "/pax.d/paxmora", d + "/pax.d/paxmora.ini"},  // a dot in a directory does not count
        {d + "/paxmora.x", d + "/paxmora.x.ini"},
        {d + "/paxmora.exe", d + "/paxmora.INI"},
        {d + "/料金/PAXMORA.EXE", d + "/料金/PAXMORA.INI"},
        {deep + "/pax.EXE", deep + "/pax.INI"},  // 255 bytes: just fits
        {deep + "/pax", deep + "/pax.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(IniPathFor(c.module), c.ini) << c.module;
    SetIniPath(nullptr);  // the real executable, which has no extension
    // Only the file name is compared, as the directory depends on where the test was built.
    EXPECT_EQ(fs::path(szIniPath).filename(), "settings_test.ini");
}

TEST_F(SettingsPath, ElsewhereItIsInTheUsersConfigurationDirectory) {
    const std::string d = dir.string(), own = d + "/cfg/paxmora/";
    const std::string deep = d + "/" + std::string(246 - d.size(), 'd');
    // This directory exists, so length alone rules it out: 247 bytes plus "/paxm.INI" make 256,
    // and with the NUL that is one more than szIniPath holds.
    fs::create_directories(deep);
    struct Case {
        std::string module, ini;
    } cases[] = {
        {"/nowhere/pax/PAXMORA.EXE", own + "PAXMORA.INI"},  // a directory that is not there
        {"/nowhere/pax/paxmora", own + "paxmora.ini"},
        {deep + "/paxm.EXE", own + "paxm.INI"},  // 256 bytes beside it: does not fit
        {deep + "/paxm", own + "paxm.ini"},
        {"/" + std::string(300, 'x') + "/PAXMORA.EXE", own + "PAXMORA.INI"},
        {"/" + std::string(5000, 'x') + "/PAXMORA.EXE", ""},  // the module name itself is cut
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(IniPathFor(c.module), c.ini) << c.module;

    // Without XDG_CONFIG_HOME (or with a relative one) it is ~/.config.
    EnvVar home("HOME", (d + "/home").c_str());
    // The cast gives the list one element type; a bare nullptr beside string literals would not
    // compile. Each xdg2 overrides the fixture's value for one round.
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
        EnvVar xdg2("XDG_CONFIG_HOME", xdgValue);
        EXPECT_EQ(IniPathFor("/nowhere/paxmora"), d + "/home/.config/paxmora/paxmora.ini");
    }
}

// Without HOME (or with one that is no absolute path) the user database
// says where the home is, as for every program.
TEST_F(SettingsPath, WithNoHomeInTheEnvironmentTheUserDatabaseGivesIt) {
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    // Copied at once, because getpwuid returns storage that a later lookup may overwrite.
    const std::string home = pw->pw_dir;
    ASSERT_EQ(home[0], '/');
    const std::string deep = dir.string() + "/" + std::string(246 - dir.string().size(), 'd');
    fs::create_directories(deep);
    EnvVar noXdg("XDG_CONFIG_HOME", nullptr);
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative"}) {
        SCOPED_TRACE(value ? value : "unset");
        EnvVar noHome("HOME", value);
        EXPECT_EQ(IniPathFor("/nowhere/paxmora"), home + "/.config/paxmora/paxmora.ini");
        EXPECT_EQ(IniPathFor(deep + "/paxm"), home + "/.config/paxmora/paxm.ini");  // too long beside it
    }
}

// An installed program never keeps its settings beside the executable,
// whoever runs it: root could write there, and would take every user's.
TEST_F(SettingsPath, AnInstalledProgramKeepsThemPerUserForEveryone) {
    const std::string d = dir.string(), own = d + "/cfg/paxmora/";
    struct Case {
        std::string module, ini;
    } const installed[] = {
        {"/usr/bin/paxmora", own + "paxmora.ini"},
        {"/usr/local/bin/paxmora", own + "paxmora.ini"},
        {"/usr/games/PAXMORA.EXE", own + "PAXMORA.INI"},
        {"/opt/paxmora/bin/paxmora", own + "paxmora.ini"},
    };
    // The first pass runs with whatever rights the test has, perhaps root's, the second without
    // them. Equal results show that the choice does not hang on being able to write beside the
    // program. Only paths are worked out here; nothing is saved.
    for (bool ordinary : {false, true}) {
        SCOPED_TRACE(ordinary ? "an ordinary user" : "the test's user");
        std::optional<pxtest::AsOrdinaryUser> user;
        if (ordinary) user.emplace();
        for (const auto& c : installed) EXPECT_EQ(IniPathFor(c.module), c.ini) << c.module;
    }
    // Only the system's /usr and /opt count: folders of the user's own by
    // those names are places of the user's own.
    for (const std::string sub : {"/usr/bin", "/opt"}) {
        fs::create_directories(d + sub);
        EXPECT_EQ(IniPathFor(d + sub + "/paxmora"), d + sub + "/paxmora.ini");
    }
}

// A settings file beside the program that would be the program itself (a
// program named TOOL.INI, or a link between the two names) is never used:
// the settings go to the user's own file and the program stays whole.
TEST_F(SettingsPath, TheExecutableItselfIsNeverTheSettingsFile) {
    const std::string d = dir.string(), own = d + "/cfg/paxmora/";
    // The literal is split because "E" is a hex digit and would otherwise be read as part of the
    // \x7f escape.
    const std::string program = "\x7f" "ELF the program";
    for (const char* name : {"TOOL.INI", "HARD.EXE", "SOFT.EXE", "lower.ini"})
        std::ofstream(d + "/" + name, std::ios::binary) << program;
    // A hard link makes HARD.INI the same file as HARD.EXE under a second name, so comparing names
    // would not reveal it. The symbolic link below has a relative target, which is resolved from
    // the link's own directory.
    ASSERT_EQ(link((d + "/HARD.EXE").c_str(), (d + "/HARD.INI").c_str()), 0);
    ASSERT_EQ(symlink("SOFT.EXE", (d + "/SOFT.INI").c_str()), 0);
    struct Case {
        std::string module, ini, program;
    } const cases[] = {
        {d + "/TOOL.INI", own + "TOOL.INI", d + "/TOOL.INI"},
        {d + "/HARD.EXE", own + "HARD.INI", d + "/HARD.EXE"},
        {d + "/SOFT.EXE", own + "SOFT.INI", d + "/SOFT.EXE"},
        {d + "/lower.ini", d + "/lower.INI", d + "/lower.ini"},  // differing in case, it is another file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(IniPathFor(c.module), c.ini);
        // A real save, since a wrong path would only do harm on writing. Reading Y back shows that
        // the settings did land somewhere, and the program's bytes are then compared.
        PutIniSettings(1, 2, "/r/zov.log", 1);
        EXPECT_EQ(GetIniWindowY(), 2);
        std::ifstream in(c.program, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str(), program);
    }
}

TEST_F(SettingsPath, AReadOnlyDirectoryKeepsAFileThatIsThere) {
    const fs::path ro = dir / "ro";
    fs::create_directories(ro);
    std::ofstream(ro / "kept.ini") << "[Window]\nX=7\n";
    // Set only after kept.ini is written, as no file can be created here afterwards.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
    // Root is not held back by permission bits, so the directory is read-only only for an ordinary
    // user.
    pxtest::AsOrdinaryUser user;
    EXPECT_EQ(IniPathFor((ro / "kept").string()), (ro / "kept.ini").string());
    EXPECT_EQ(GetIniWindowX(), 7);
    // The same directory without a settings file for this name: none could be created there, so
    // the per-user path is chosen.
    EXPECT_EQ(IniPathFor((ro / "paxmora").string()), (dir / "cfg/paxmora/paxmora.ini").string());
}

TEST_F(SettingsPath, TheConfigurationDirectoryIsMadeAtTheFirstSave) {
    ASSERT_EQ(IniPathFor("/nowhere/paxmora"), (dir / "cfg/paxmora/paxmora.ini").string());
    char szPath[256];
    GetIniZovLogPath(szPath);
    EXPECT_STREQ(szPath, "ERROR");
    EXPECT_FALSE(fs::exists(dir / "cfg"));  // reading makes nothing
    PutIniSettings(1, 2, "/r/zov.log", 1);
    // Masking out the owner's bits leaves those of group and others, which must all be clear.
    EXPECT_EQ((fs::status(dir / "cfg").permissions() & fs::perms::all) & ~fs::perms::owner_all, fs::perms::none);
    EXPECT_EQ((fs::status(dir / "cfg/paxmora").permissions() & fs::perms::all) & ~fs::perms::owner_all,
              fs::perms::none);
    GetIniZovLogPath(szPath);
    EXPECT_STREQ(szPath, "/r/zov.log");
    EXPECT_EQ(GetIniWindowY(), 2);
    EXPECT_FALSE(fs::exists("/nowhere/paxmora.ini"));
}

// Every directory made for the settings file is the user's alone, whatever
// the umask; directories that are there already are left as they are.
TEST_F(SettingsPath, EveryDirectoryMadeForThemIsTheUsersAlone) {
    const std::string d = dir.string();
    fs::create_directories(d + "/home");
    fs::permissions(d + "/home", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    EnvVar home("HOME", (d + "/home").c_str());
    struct Case {
        const char* xdg;
        // Outermost first; the last entry is the directory that holds paxmora.ini, which the path
        // check uses through back().
        std::vector<std::string> made;
    } const cases[] = {
        {nullptr, {d + "/home/.config", d + "/home/.config/paxmora"}},
        {"/x/y/cfg", {d + "/x", d + "/x/y", d + "/x/y/cfg", d + "/x/y/cfg/paxmora"}},
    };
    // With a umask of 0 nothing is taken off the mode asked for at creation, so a directory made
    // with wider permissions would show up.
    const mode_t saved = umask(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "no XDG_CONFIG_HOME");
        EnvVar xdg2("XDG_CONFIG_HOME", c.xdg ? (d + c.xdg).c_str() : nullptr);
        ASSERT_EQ(IniPathFor("/nowhere/paxmora"), c.made.back() + "/paxmora.ini");
        PutIniSettings(1, 2, "/r/zov.log", 1);
        for (const std::string& made : c.made)
            EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
        EXPECT_EQ(GetIniWindowY(), 2);
    }
    umask(saved);
    EXPECT_EQ(fs::status(d + "/home").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                  fs::perms::others_exec);
}

TEST_F(Settings, MissingFileGivesEveryDefault) {
    char szPath[256];
    EXPECT_EQ(GetIniWindowX(), INT(-32768));  // 0x8000, the default position
    EXPECT_EQ(GetIniWindowY(), INT(-32768));
    GetIniZovLogPath(szPath);
    EXPECT_STREQ(szPath, "ERROR");
    EXPECT_EQ(GetIniTitleBarDate(), 1);
    // A value that is no default, so the checks below pass only if GetIniColors assigned all five
    // colours.
    gclr = aclr = dclr = lclr = mclr = RGB(1, 2, 3);
    GetIniColors();
    EXPECT_EQ(gclr, RGB(0, 128, 0));
    for (COLORREF c : {aclr, dclr, lclr, mclr}) EXPECT_EQ(c, RGB(0, 0, 0));
    EXPECT_FALSE(fs::exists(szIniPath));  // reading creates nothing
}

TEST_F(Settings, EveryKeyRoundTripsInItsOrder) {
    gclr = RGB(255, 0, 0);
    aclr = RGB(1, 2, 3);
    dclr = RGB(4, 5, 6);
    lclr = RGB(7, 8, 9);
    mclr = RGB(255, 255, 255);
    PutIniSettings(-8, 30000, "/home/u/料金 記録.log", 0);
    // Keys stand in the order written within their section. TitleBarDate is written after
    // ZovLogPath, yet joins [Window], which the first write had already opened.
    EXPECT_EQ(Disk(),
              "[Window]\r\nX=-8\r\nY=30000\r\nTitleBarDate=0\r\n"
              "GColorR=255\r\nGColorG=0\r\nGColorB=0\r\n"
              "AColorR=1\r\nAColorG=2\r\nAColorB=3\r\n"
              "DColorR=4\r\nDColorG=5\r\nDColorB=6\r\n"
              "LColorR=7\r\nLColorG=8\r\nLColorB=9\r\n"
              "MColorR=255\r\nMColorG=255\r\nMColorB=255\r\n"
              "[Path]\r\nZovLogPath=/home/u/料金 記録.log\r\n");

    // Cleared so that the values checked below can only have come from the file.
    gclr = aclr = dclr = lclr = mclr = 0;
    char szPath[256];
    EXPECT_EQ(GetIniWindowX(), -8);
    EXPECT_EQ(GetIniWindowY(), 30000);
    GetIniZovLogPath(szPath);
    EXPECT_STREQ(szPath, "/home/u/料金 記録.log");
    EXPECT_EQ(GetIniTitleBarDate(), 0);
    GetIniColors();
    EXPECT_EQ(gclr, RGB(255, 0, 0));
    EXPECT_EQ(aclr, RGB(1, 2, 3));
    EXPECT_EQ(dclr, RGB(4, 5, 6));
    EXPECT_EQ(lclr, RGB(7, 8, 9));
    EXPECT_EQ(mclr, RGB(255, 255, 255));
}

TEST_F(Settings, EveryRecordFileNameReadsBackTheSame) {
    // The longest value that is still quoted: 255 bytes and two quotes make 257, which with the
    // NUL exactly fill the 258-byte szQuoted.
    const std::string longest = "/" + std::string(253, 'p') + " ";  // 255 bytes with a blank at the end
    // A value already in matching quotes gets a second pair, because the reader takes off just
    // one. A lone quote mark has no partner and is stored bare.
    struct Case {
        std::string path, stored;  // stored: the value as the file holds it
    } cases[] = {
        {"/home/u/zov.log", "/home/u/zov.log"},
        {"/home/u/料金 記録.log", "/home/u/料金 記録.log"},
        {"/home/u/zov.log ", "\"/home/u/zov.log \""},
        {" zov.log", "\" zov.log\""},
        {"/home/u/zov.log\t", "\"/home/u/zov.log\t\""},
        {"\"zov.log\"", "\"\"zov.log\"\""},
        {"'zov.log'", "\"'zov.log'\""},
        {"\"zov.log", "\"zov.log"},      // no matching pair: as it is
        {"zov \"a\" log", "zov \"a\" log"},
        {"\"", "\""},
        {"", ""},
        {"ERROR", "ERROR"},
        {longest, "\"" + longest + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PutIniSettings(0, 0, c.path.c_str(), 1);
        const std::string disk = Disk();
        const size_t at = disk.find("ZovLogPath=");
        ASSERT_NE(at, std::string::npos);
        // 11 is the length of "ZovLogPath="; the value runs from there to the line end.
        EXPECT_EQ(disk.substr(at + 11, disk.find("\r\n", at) - at - 11), c.stored);
        char szPath[256];
        GetIniZovLogPath(szPath);
        EXPECT_EQ(std::string(szPath), c.path);
    }
}

TEST_F(Settings, StoredValuesReadWithTheirRules) {
    // "12abc" counts as its leading digits, 12. AColorR and AColorB are absent and take their
    // default of 0.
    Put("[Window]\nGColorR=300\nGColorG=-1\nGColorB=256\nAColorG=12abc\nTitleBarDate=5\nX=-32768\n"
        "[Path]\nZovLogPath=\n");
    char szPath[256] = "unchanged";
    GetIniZovLogPath(szPath);
    EXPECT_STREQ(szPath, "");  // empty is not "ERROR": no dialog is offered
    GetIniColors();
    EXPECT_EQ(gclr, RGB(44, 255, 0));  // low 8 bits of 300, -1 and 256
    EXPECT_EQ(aclr, RGB(0, 12, 0));
    EXPECT_EQ(GetIniTitleBarDate(), 5);
    EXPECT_EQ(GetIniWindowX(), INT(-32768));
    EXPECT_EQ(GetIniWindowY(), INT(-32768));

    // A key present with nothing after "=" reads 0; only an absent key takes its default.
    Put("[Window]\nTitleBarDate=\nGColorG=\nX=\n");
    EXPECT_EQ(GetIniTitleBarDate(), 0);
    GetIniColors();
    EXPECT_EQ(gclr, RGB(0, 0, 0));
    EXPECT_EQ(GetIniWindowX(), 0);
    EXPECT_EQ(GetIniWindowY(), INT(-32768));
}

TEST_F(Settings, SavingKeepsAHandEditedFileAndReplacesItOnce) {
    const std::string before =
        "; my settings\n[Window]\nx = 100\n; where the bars go\nGColorG=300\nExtra=kept\n\n"
        "[Path]\nZovLogPath=C:\\ZOV\\ZOV.LOG\n\n[Other]\nA=1\n";
    Put(before);
    // The count runs on across tests, so only the difference is checked.
    int replaced = pxtest::ProfileReplaceCount();
    PutIniSettings(10, 20, "C:\\ZOV\\ZOV.LOG", 1);
    EXPECT_EQ(pxtest::ProfileReplaceCount(), replaced + 1);
    // "x = 100" is matched whatever its case and rewritten in place as "x=10", keeping the file's
    // spelling. GColorG becomes 128 because gclr still holds SetUp's value; the 300 was never
    // read. New keys follow the section's last entry, before the blank line, with the file's own
    // "\n" ends.
    EXPECT_EQ(Disk(),
              "; my settings\n[Window]\nx=10\n; where the bars go\nGColorG=128\nExtra=kept\n"
              "Y=20\nTitleBarDate=1\nGColorR=0\nGColorB=0\n"
              "AColorR=0\nAColorG=0\nAColorB=0\nDColorR=0\nDColorG=0\nDColorB=0\n"
              "LColorR=0\nLColorG=0\nLColorB=0\nMColorR=0\nMColorG=0\nMColorB=0\n\n"
              "[Path]\nZovLogPath=C:\\ZOV\\ZOV.LOG\n\n[Other]\nA=1\n");
}

TEST_F(Settings, FailedSaveLeavesTheOldFileWhole) {
    const std::string before = "[Window]\r\nX=5\r\n";
    for (auto fault : {pxtest::ProfileFault::Write, pxtest::ProfileFault::Rename}) {
        // Written afresh each round, so both faults start from the same file.
        Put(before);
        pxtest::FailNextProfileReplace(fault);
        PutIniSettings(-8, 0, "x", 0);
        EXPECT_EQ(Disk(), before);
        // The getter must also give the old 5: a failed save may not leave -8 behind for later
        // reads.
        EXPECT_EQ(GetIniWindowX(), 5);
        // One entry in the directory means that no half-written temporary file stayed beside the
        // settings file.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
}

}  // namespace
