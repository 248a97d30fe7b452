// Resources, dialog boxes, the common dialogs, help and the Windows
// directory, all in test mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "kernel/text.h"
#include "qt/qt.h"
#include "pxtest.h"
#include "pxtest_support.h"
#include "user/resource.h"
#include "user/user.h"

namespace {

// Turns a UTF-8 literal into CP932 bytes, the form in which message box texts are recorded, so a
// test can search such a text for Japanese words.
std::string Cp932(const char* utf8) { return px::ToCp932(QString::fromUtf8(utf8)); }

// The call records are shared by the whole test binary. A test that expects exactly one recorded
// call must clear them first, and a table test must do so for each case.
void ClearRecords() { pxtest::Reset(); }

// Runs the test in a fresh current directory and goes back afterwards.
class InTempDir : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecords();
        ASSERT_TRUE(tmp_.ok());
        // Read before the move below, since TearDown has to return there. TearDown runs before the
        // members are destroyed, so the process has left the directory by the time tmp_ goes.
        old_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Here()));
    }
    void TearDown() override { QDir::setCurrent(old_); }
    QString Here() const { return QFile::decodeName(tmp_.path().c_str()); }
    // The directory as file-system bytes with symbolic links resolved. The system reports the
    // current directory in that form, so Dir() can be compared with Cwd() even when the temporary
    // directory lies behind a link.
    std::string Dir() const { return QFile::encodeName(QDir(Here()).canonicalPath()).toStdString(); }
    static std::string Cwd() { return QFile::encodeName(QDir::currentPath()).toStdString(); }

    pxtest::TempDir tmp_{"ui"};
    QString old_;
};

// ---- resources ---------------------------------------------------------------

TEST(Resources, FoundByNameWithoutCaseOrByNumber) {
    EXPECT_NE(px::rc::FindMenu("TestMenu"), nullptr);
    // Compares pointers: both spellings must lead to the same resource, not just to some menu.
    EXPECT_EQ(px::rc::FindMenu("testmenu"), px::rc::FindMenu("TESTMENU"));
    EXPECT_EQ(px::rc::FindMenu("TestDialog"), nullptr);  // a dialog, not a menu
    EXPECT_NE(px::rc::FindDialog(MAKEINTRESOURCE(17)), nullptr);
    // "#17" is the textual form of number 17. Without the '#', as in the next check, "17" is an
    // ordinary name, and no dialog has it.
    EXPECT_EQ(px::rc::FindDialog("#17"), px::rc::FindDialog(MAKEINTRESOURCE(17)));
    EXPECT_EQ(px::rc::FindDialog("17"), nullptr);
    EXPECT_EQ(px::rc::FindIcon(nullptr), nullptr);
}

TEST(Resources, IconsAndTheArrowCursor) {
    HICON icon = LoadIcon(nullptr, "coin");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, "COIN"), icon);  // the same resource, the same handle
    EXPECT_EQ(LoadIcon(nullptr, "ICON1"), nullptr);
    QImage image = px::IconOf(icon).pixmap(32, 32).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(QColor(image.pixel(16, 16)), QColor(255, 255, 0));   // the coin
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);                        // transparent corner
    EXPECT_TRUE(px::IconOf(nullptr).isNull());
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);
    // The arrow has a valid handle but no picture of its own, so IconOf gives a null icon for it
    // just as for a null handle.
    EXPECT_TRUE(px::IconOf(LoadCursor(nullptr, IDC_ARROW)).isNull());
}

// ---- dialog boxes --------------------------------------------------------------

struct Seen {
    // Each message in order of arrival with its wParam, which for WM_COMMAND is the button's ID.
    std::vector<std::pair<UINT, WPARAM>> messages;
    // The one field a test sets for TestProc to read; the others are filled by TestProc. Set it
    // after the reset to Seen{}, which turns it off again.
    bool ignoreCancel = false;
    QSize size;
    QRect ok;
    QString title;
    int labels = 0;
} seen;

// A dialog procedure gets no context argument, so it reports through the global `seen`. It logs
// each message before deciding anything, takes measurements at WM_INITDIALOG, and ends the box on
// WM_COMMAND with the button's ID as the result.
BOOL TestProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM) {
    seen.messages.push_back({msg, wParam});
    if (msg == WM_INITDIALOG) {
        QWidget* w = px::WidgetOf(hdlg);
        seen.size = w->size();
        seen.title = w->windowTitle();
        // findChildren searches the whole widget tree, so labels inside nested widgets count too.
        seen.labels = int(w->findChildren<QLabel*>().size());
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->text() == "OK") seen.ok = b->geometry();
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    // Returning without EndDialog keeps the box open, so the script's next step still finds a
    // dialog to act on.
    if (wParam == IDCANCEL && seen.ignoreCancel) return FALSE;
    // Button 3 ends the box with 33, which shows that DialogBox returns the value given to
    // EndDialog and not the ID of the button pressed.
    EndDialog(hdlg, wParam == 3 ? 33 : INT(wParam));
    return TRUE;
}

TEST(DialogBox, AnswersEachWayOfClosing) {
    using A = pxtest::DialogAction;
    struct Case {
        const char* name;
        LPCSTR dialog;
        bool ignoreCancel;
        std::vector<pxtest::DialogStep> script;  // empty: the queue is left empty
        // What DialogBox returns; -1 where the script runs out while the box is still open.
        INT result;
        std::vector<WPARAM> commands;  // WM_COMMANDs the procedure saw
    } cases[] = {
        {"enter presses the focused OK", "TestDialog", false, {{A::Enter, 0}}, 1, {1}},
        {"empty queue presses Enter", "TestDialog", false, {}, 1, {1}},
        {"click", "TestDialog", false, {{A::Click, 3}}, 33, {3}},
        {"escape cancels", "TestDialog", false, {{A::Escape, 0}}, 2, {2}},
        {"close cancels", "testdialog", false, {{A::Close, 0}}, 2, {2}},
        {"escape ignored stays open", "TestDialog", true, {{A::Escape, 0}}, -1, {2}},
        {"close ignored, then OK", "TestDialog", true, {{A::Close, 0}, {A::Escape, 0}, {A::Click, 1}}, 1, {2, 2, 1}},
        {"no such button", "TestDialog", true, {{A::Click, 42}}, -1, {}},
        {"Enter takes the default button", MAKEINTRESOURCE(17), false, {{A::Enter, 0}}, 9, {9}},
    };
    // In "close ignored, then OK", Close and Escape each send command 2 and are refused, then the
    // click on 1 ends the box: commands {2, 2, 1}, result 1.
    for (const Case& c : cases) {
        ClearRecords();
        seen = Seen{};
        seen.ignoreCancel = c.ignoreCancel;
        // An empty script must not be queued: the driver would take it and perform no step at all.
        // With nothing queued it falls back to a single Enter.
        if (!c.script.empty()) pxtest::DialogBoxScripts().push_back(c.script);
        FARPROC proc = MakeProcInstance(reinterpret_cast<FARPROC>(TestProc), nullptr);
        // A made-up handle with no window behind it; it only has to turn up unchanged in the
        // record.
        HWND owner = reinterpret_cast<HWND>(0x55);
        EXPECT_EQ(DialogBox(nullptr, c.dialog, owner, reinterpret_cast<DLGPROC>(proc)), c.result) << c.name;
        ASSERT_FALSE(seen.messages.empty()) << c.name;
        EXPECT_EQ(seen.messages[0].first, WM_INITDIALOG) << c.name;
        std::vector<WPARAM> commands;
        // Starts at 1 because message 0 is WM_INITDIALOG, checked above. Any later message other
        // than WM_COMMAND fails the test.
        for (size_t i = 1; i < seen.messages.size(); ++i) {
            EXPECT_EQ(seen.messages[i].first, WM_COMMAND) << c.name;
            commands.push_back(seen.messages[i].second);
        }
        EXPECT_EQ(commands, c.commands) << c.name;
        ASSERT_EQ(pxtest::DialogBoxCalls().size(), 1u) << c.name;
        EXPECT_EQ(pxtest::DialogBoxCalls()[0].parent, owner);
        EXPECT_EQ(pxtest::DialogBoxCalls()[0].result, c.result);
    }
    // The records now hold only the last case, whose numeric template is recorded in the "#17"
    // form.
    EXPECT_EQ(pxtest::DialogBoxCalls()[0].templateName, "#17");
}

TEST(DialogBox, LaidOutInDialogUnitsOfTheSystemFont) {
    ClearRecords();
    seen = Seen{};
    px::BaseUnits base = px::DialogBaseUnits();
    EXPECT_EQ(base.x, 8);   // the system font's half width
    EXPECT_EQ(base.y, 16);  // and its cell
    // Nothing is queued, so the driver presses Enter on the focused OK button and the result is
    // its ID, 1.
    ASSERT_EQ(DialogBox(nullptr, "TestDialog", nullptr, TestProc), 1);
    // A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the
    // base height. With a base of 8 x 16 both are 2 pixels, so 133 x 69 units give 266 x 138
    // pixels.
    EXPECT_EQ(seen.size, QSize(133 * base.x / 4, 69 * base.y / 8));
    // By the same rule OK lies at (98, 110) and measures 68 x 22 pixels.
    EXPECT_EQ(seen.ok, QRect(49 * base.x / 4, 55 * base.y / 8, 34 * base.x / 4, 11 * base.y / 8));
    EXPECT_EQ(seen.title, "About Paxmora");
    EXPECT_EQ(seen.labels, 3);  // two texts and the icon
}

TEST(DialogBox, MissingTemplateFails) {
    ClearRecords();
    seen = Seen{};
    // A box left open also returns -1; what tells this failure apart is that the procedure
    // received no message. The attempt is still recorded.
    EXPECT_EQ(DialogBox(nullptr, "NoSuchDialog", nullptr, TestProc), -1);
    EXPECT_TRUE(seen.messages.empty());
    ASSERT_EQ(pxtest::DialogBoxCalls().size(), 1u);
    EXPECT_EQ(pxtest::DialogBoxCalls()[0].templateName, "NoSuchDialog");
}

// ---- the file dialog -------------------------------------------------------------

const char kFilter[] = "\x97\xBF\x8B\xE0(*.*)\0*.*\0";  // "料金(*.*)", "*.*"

// A request with its own file name buffer. `ofn` points into this same object, so use it in place:
// a copy would still point at the first object's buffer.
struct OpenFile {
    char buf[256] = "";
    OPENFILENAME ofn{};
    explicit OpenFile(DWORD flags, DWORD size = 256) {
        ofn.lStructSize = 72;
        ofn.hwndOwner = reinterpret_cast<HWND>(0x77);
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buf;
        ofn.nMaxFile = size;
        ofn.lpstrTitle = "\x91\x49\x91\xF0";  // "選択"
        ofn.Flags = flags;
    }
};

using FileDialog = InTempDir;

TEST_F(FileDialog, RecordsWhatItOpenedWithAndFillsTheBuffer) {
    const DWORD flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    OpenFile f(flags);
    std::strcpy(f.buf, "/old/record.txt");
    // The file is not created. The queued answer is accepted as it stands, even with
    // OFN_FILEMUSTEXIST among the flags.
    std::string path = Dir() + "/record.log";
    pxtest::FileDialogAnswers().push_back(path);
    ASSERT_TRUE(GetOpenFileName(&f.ofn));
    EXPECT_EQ(std::string(f.buf), path);
    // The offset of the bare file name, one past the last slash: for "/tmp/ui/record.log" it would
    // be 8.
    EXPECT_EQ(f.ofn.nFileOffset, Dir().size() + 1);
    ASSERT_EQ(pxtest::FileDialogCalls().size(), 1u);
    const pxtest::FileDialogCall& call = pxtest::FileDialogCalls()[0];
    EXPECT_EQ(call.owner, f.ofn.hwndOwner);
    EXPECT_EQ(call.title, "\x91\x49\x91\xF0");
    // sizeof counts the embedded NULs and the literal's own final one, 15 bytes in all, so the
    // double NUL that ends the list is compared too.
    EXPECT_EQ(call.filter, std::string(kFilter, sizeof kFilter));
    EXPECT_EQ(call.filterIndex, 1u);
    EXPECT_EQ(call.initialName, "/old/record.txt");
    EXPECT_EQ(call.flags, flags);

    // Opened again, it offers the file just chosen; a cancel keeps it.
    ASSERT_FALSE(GetOpenFileName(&f.ofn));
    EXPECT_EQ(pxtest::FileDialogCalls()[1].initialName, path);
    EXPECT_EQ(std::string(f.buf), path);
}

TEST_F(FileDialog, ChangesTheCurrentDirectoryUnlessAskedNotTo) {
    // A UTF-8 directory name passes through as file-system bytes.
    std::string sub = Dir() + "/\xE6\x96\x99\xE9\x87\x91";  // "料金"
    // The directory must really exist, because the second case expects the process to end up in
    // it.
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(sub))));
    struct Case {
        DWORD flags;
        std::string cwdAfter;
    } cases[] = {{OFN_NOCHANGEDIR, Dir()}, {0, sub}};
    for (const Case& c : cases) {
        // A case without OFN_NOCHANGEDIR leaves the process in `sub`, so each one starts again
        // from the temporary directory.
        ASSERT_TRUE(QDir::setCurrent(Here()));
        OpenFile f(c.flags);
        pxtest::FileDialogAnswers().push_back(sub + "/z.log");
        ASSERT_TRUE(GetOpenFileName(&f.ofn));
        EXPECT_EQ(std::string(f.buf), sub + "/z.log");
        EXPECT_EQ(Cwd(), c.cwdAfter) << c.flags;
    }
}

TEST_F(FileDialog, APathThatDoesNotFitIsRefusedWhole) {
    struct Case {
        // The terminating NUL needs room as well: 255 characters just fit into 256 bytes, 256 do
        // not.
        size_t length;  // of the chosen path
        DWORD size;     // of the buffer
        bool taken;
    } cases[] = {{255, 256, true}, {256, 256, false}, {40, 16, false}};
    for (const Case& c : cases) {
        ClearRecords();
        ASSERT_TRUE(QDir::setCurrent(Here()));
        // Only the stated size shrinks; the array keeps its 256 bytes. In the 16-byte case a
        // partial copy would therefore show up in the comparison with "keep".
        OpenFile f(0, c.size);
        std::strcpy(f.buf, "keep");
        // "/x/" supplies 3 characters, so the whole path is c.length long: for 40, 37 times 'a'.
        std::string path = "/x/" + std::string(c.length - 3, 'a');
        pxtest::FileDialogAnswers().push_back(path);
        EXPECT_EQ(bool(GetOpenFileName(&f.ofn)), c.taken) << c.length;
        EXPECT_EQ(std::string(f.buf), c.taken ? path : "keep") << c.length;
        if (!c.taken) {
            EXPECT_EQ(Cwd(), Dir());
            ASSERT_EQ(pxtest::MessageBoxCalls().size(), 1u);  // the user is told why
        }
    }
}

TEST_F(FileDialog, ANameWithALineBreakIsRefusedWithAMessage) {
    // A line feed inside the name, a carriage return at its end, and a name made of nothing but
    // the two.
    for (const std::string& path : {Dir() + "/a\nb.log", Dir() + "/ab.log\r", Dir() + "/\r\n"}) {
        ClearRecords();
        ASSERT_TRUE(QDir::setCurrent(Here()));
        OpenFile f(0);
        std::strcpy(f.buf, "keep");
        pxtest::FileDialogAnswers().push_back(path);
        EXPECT_FALSE(GetOpenFileName(&f.ofn));
        EXPECT_STREQ(f.buf, "keep");
        EXPECT_EQ(Cwd(), Dir());
        ASSERT_EQ(pxtest::MessageBoxCalls().size(), 1u);
        const auto& box = pxtest::MessageBoxCalls()[0];
        // The text is recorded in CP932 and converted here, so that it can be compared with a
        // UTF-8 literal.
        EXPECT_EQ(px::Cp932ToUtf8(box.text), "選択したファイルのパス名に改行が含まれているため、使用できません。");
        EXPECT_EQ(box.owner, f.ofn.hwndOwner);
        EXPECT_EQ(box.style, UINT(MB_OK | MB_ICONEXCLAMATION));
    }
}

TEST_F(FileDialog, EmptyQueueCancels) {
    OpenFile f(0);
    EXPECT_FALSE(GetOpenFileName(&f.ofn));
    EXPECT_EQ(f.buf[0], '\0');
    EXPECT_EQ(pxtest::FileDialogCalls().size(), 1u);
}

// ---- the colour dialog --------------------------------------------------------------

TEST(ColorDialog, InitialColourCustomRowAndCancel) {
    ClearRecords();
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i) custom[i] = RGB(255, 255, 255);
    custom[3] = RGB(1, 2, 3);  // first line, fourth place
    CHOOSECOLOR cc{};
    cc.lStructSize = 32;
    cc.hwndOwner = reinterpret_cast<HWND>(0x99);
    cc.rgbResult = RGB(0, 128, 255);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;

    pxtest::ColorDialogAnswers().push_back(RGB(10, 20, 30));
    ASSERT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
    ASSERT_EQ(pxtest::ColorDialogCalls().size(), 1u);
    const pxtest::ColorDialogCall& call = pxtest::ColorDialogCalls()[0];
    EXPECT_EQ(call.owner, cc.hwndOwner);
    EXPECT_EQ(call.initial, RGB(0, 128, 255));
    EXPECT_EQ(call.flags, CC_RGBINIT);
    EXPECT_EQ(call.custom[3], RGB(1, 2, 3));
    EXPECT_EQ(call.custom[15], RGB(255, 255, 255));
    // The dialog's custom row shows them in the same places (Qt counts
    // down the columns of its 2 x 8 grid).
    EXPECT_EQ(QColorDialog::customColor(6), QColor(1, 2, 3));
    // Qt's index 3 is the second line of the second column, place 9 of `custom`, which is white.
    // Had the row been passed on without reordering, the colour from place 3 would appear here.
    EXPECT_EQ(QColorDialog::customColor(3), QColor(255, 255, 255));

    // Cancel (the empty queue) leaves the colour; without CC_RGBINIT it starts black.
    cc.Flags = 0;
    // The answer queued above was used up by the first call, so this one is cancelled.
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
    EXPECT_EQ(pxtest::ColorDialogCalls()[1].initial, RGB(0, 0, 0));
}

// The toolkit's labels and buttons of both dialogs read in Japanese.
TEST(CommonDialogs, ToolkitTextsAreJapanese) {
    QTranslator texts;
    // Loaded into a local translator that is not installed, so the other tests keep their
    // untranslated labels.
    ASSERT_TRUE(px::LoadToolkitTexts(texts));
    EXPECT_EQ(texts.translate("QPlatformTheme", "Cancel"), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(texts.translate("QFileDialog", "File &name:"), QString::fromUtf8("ファイル名(&N):"));
    EXPECT_EQ(texts.translate("QColorDialog", "&Basic colors"), QString::fromUtf8("基本カラー(&B)"));
}

// ---- help and the Windows directory ---------------------------------------------------

using Help = InTempDir;

TEST_F(Help, TellsTheUserAndNeverRunsTheName) {
    // The temporary stream is closed at the end of the statement, so the file exists before
    // WinHelp looks for it. Its lower-case name is asked for in capitals below.
    std::ofstream(Dir() + "/paxmora.hlp") << "x";
    std::ofstream(Dir() + "/OTHER.HLP") << "x";
    struct Case {
        std::string file;
        bool found;
    } cases[] = {
        {"PAXMORA.HLP", true},  // found in the current directory whatever its case
        {Dir() + "\\OTHER.HLP", true},
        {Dir() + "/missing.hlp", false},
        {"a;touch x", false},
        {"$(touch y)", false},
        {"`touch z` | touch w", false},
        {"$(id)", false},
    };
    for (const Case& c : cases) {
        ClearRecords();
        // WinHelp returns FALSE even for a file that is found; the two outcomes differ only in the
        // message text.
        EXPECT_FALSE(WinHelp(reinterpret_cast<HWND>(0x42), c.file.c_str(), HELP_INDEX, 0));
        ASSERT_EQ(pxtest::HelpCalls().size(), 1u);
        EXPECT_EQ(pxtest::HelpCalls()[0].file, c.file);
        EXPECT_EQ(pxtest::HelpCalls()[0].command, HELP_INDEX);
        ASSERT_EQ(pxtest::MessageBoxCalls().size(), 1u) << c.file;
        const std::string& text = pxtest::MessageBoxCalls()[0].text;
        // The name is shown as the file system spells it, '/' only.
        std::string shown = c.file;
        std::replace(shown.begin(), shown.end(), '\\', '/');
        // Only the brackets are converted to CP932; the name between them is compared byte for
        // byte.
        EXPECT_NE(text.find(Cp932("「") + shown + Cp932("」")), std::string::npos) << c.file;
        // A file that is found is reported as impossible to display, any other as not found.
        EXPECT_NE(text.find(Cp932(c.found ? "表示できません" : "見つかりません")), std::string::npos) << c.file;
    }
    // Nothing ran: the directory holds only the two help files.
    EXPECT_EQ(QDir(Here()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
}

TEST(WindowsDirectory, TheExecutablesDirectoryWithoutTrailingSlash) {
    char buf[512];
    UINT n = GetWindowsDirectory(buf, sizeof buf);
    std::string dir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    EXPECT_EQ(std::string(buf), dir);
    EXPECT_EQ(n, dir.size());
    EXPECT_NE(dir.back(), '/');
    // Too small: an empty string, and the size it needs.
    for (size_t size : {size_t(1), size_t(4), dir.size()}) {
        // The last size, dir.size(), has room for all the characters but not for the NUL, so it is
        // too small by one byte.
        std::string small(size, 'x');
        // On failure the returned size includes the NUL, on success the length does not. A buffer
        // of exactly the size returned here therefore succeeds, as the last check shows.
        EXPECT_EQ(GetWindowsDirectory(small.data(), UINT(size)), dir.size() + 1);
        EXPECT_EQ(small[0], '\0') << size;
    }
    EXPECT_EQ(GetWindowsDirectory(buf, UINT(dir.size() + 1)), dir.size());
}

}  // namespace
