// Resources, dialog boxes, the message box and help, all in test mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gdi/gdi.h"
#include "kernel/text.h"
#include "qt/qt.h"
#include "pxtest.h"
#include "pxtest_support.h"
#include "user/resource.h"
#include "user/user.h"

namespace {

// Checks resource lookup, icon decoding, dialog boxes, the message box and help by calling the
// Windows-style functions and looking at what they leave behind. Most tests run on the test
// driver, which takes queued answers and records calls; others install a px::Driver of their own
// and must call pxtest::Enable() before they end. Dialog procedures and driver entries report
// through static variables such as seen and recorded, which the tests reset before use. Icon files
// are built in memory, and help files are written to a temporary directory.
std::string Cp932(const char* utf8) { return px::ToCp932(QString::fromUtf8(utf8)); }

// The lists of recorded calls are shared by the whole program, so a test that expects exactly one
// call starts from here, and loops call it once per case.
void ClearRecords() { pxtest::Reset(); }

// ---- resources ---------------------------------------------------------------

TEST(Resources, FoundByNameWithoutCaseOrByNumber) {
    EXPECT_NE(px::rc::FindMenu("TestMenu"), nullptr);
    EXPECT_EQ(px::rc::FindMenu("testmenu"), px::rc::FindMenu("TESTMENU"));
    EXPECT_EQ(px::rc::FindMenu("TestDialog"), nullptr);  // a dialog, not a menu
    // MAKEINTRESOURCE packs the number into the pointer value itself, so such a name must be
    // recognised before anything reads it as a string.
    EXPECT_NE(px::rc::FindDialog(MAKEINTRESOURCE(17)), nullptr);
    EXPECT_EQ(px::rc::FindDialog("#17"), px::rc::FindDialog(MAKEINTRESOURCE(17)));
    // Without the "#" the digits are an ordinary name, and no dialog is called that.
    EXPECT_EQ(px::rc::FindDialog("17"), nullptr);
    EXPECT_EQ(px::rc::FindIcon(nullptr), nullptr);
}

TEST(Resources, IconsAndTheArrowCursor) {
    HICON icon = LoadIcon(nullptr, "coin");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, "COIN"), icon);  // the same resource, the same handle
    EXPECT_EQ(LoadIcon(nullptr, "ICON1"), nullptr);
    ASSERT_NE(px::IconImageOf(icon), nullptr);
    // The picture is drawn at 32 by 32, so pixel (16, 16) lies at its centre and (0, 0) in a
    // corner that the coin does not cover.
    QImage image = px::IconOf(*px::IconImageOf(icon)).pixmap(32, 32).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(QColor(image.pixel(16, 16)), QColor(255, 255, 0));   // the coin
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);                        // transparent corner
    EXPECT_EQ(px::IconImageOf(nullptr), nullptr);
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);
    // A cursor has a handle of its own, but there is no icon picture behind it.
    EXPECT_EQ(px::IconImageOf(LoadCursor(nullptr, IDC_ARROW)), nullptr);
}

// An .ico file of one bitmap picture: `colour` gives each pixel's palette
// index or 0xAARRGGBB, `masked` its AND mask bit.
struct IcoPicture {
    int width, height, bits;
    std::vector<uint32_t> palette;
    // Plain function pointers, so the lambdas passed here cannot capture anything.
    uint32_t (*colour)(int x, int y);
    bool (*masked)(int x, int y);
};

// Assembles the file in two passes: the bitmaps first, because the directory needs their sizes,
// then the 6-byte header, one 16-byte entry per picture and the bitmaps in the same order.
std::string Ico(const std::vector<IcoPicture>& pictures) {
    // Appends the low n bytes of v, lowest first, as the .ico format stores its numbers: 40 in 4
    // bytes becomes 28 00 00 00 in hex.
    auto put = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s += char(v >> (8 * i) & 0xFF);
    };
    std::vector<std::string> dibs;
    for (const IcoPicture& p : pictures) {
        std::string d;
        // The height is doubled because in an icon it counts the rows of the colour bitmap and of
        // the AND mask together: a picture 3 pixels high says 6.
        put(d, 40, 4), put(d, p.width, 4), put(d, 2 * p.height, 4), put(d, 1, 2), put(d, p.bits, 2);
        // The first zero is the compression field, meaning uncompressed; the palette size follows
        // the image size and the two resolutions.
        put(d, 0, 4), put(d, 0, 4), put(d, 0, 4), put(d, 0, 4), put(d, uint32_t(p.palette.size()), 4), put(d, 0, 4);
        for (uint32_t c : p.palette) put(d, c, 4);
        // Rows are padded to whole 32-bit units. At 33 pixels of 4 bits, 132 bits become 20 bytes,
        // and the mask's 33 bits become 8 bytes.
        const size_t stride = (size_t(p.width) * p.bits + 31) / 32 * 4, maskStride = (size_t(p.width) + 31) / 32 * 4;
        // Bitmap rows are stored from the bottom up, the mask's rows below as well.
        for (int y = p.height - 1; y >= 0; --y) {
            std::string row(stride, '\0');
            for (int x = 0; x < p.width; ++x) {
                const uint32_t v = p.colour(x, y);
                // Pixels smaller than a byte are packed from the high bits down. At 4 bits, pixel
                // 0 is shifted by 4 and pixel 1 by 0, and both land in byte 0.
                if (p.bits < 8) row[x * p.bits / 8] |= char(v << (8 - p.bits - x * p.bits % 8));
                // Whole-byte pixels go in lowest byte first, so 0x102030 is stored as blue 30,
                // green 20, red 10. Below 8 bits the loop does not run.
                for (int b = 0; b < std::max(p.bits / 8, 0); ++b) row[x * p.bits / 8 + b] = char(v >> (8 * b));
            }
            d += row;
        }
        for (int y = p.height - 1; y >= 0; --y) {
            std::string row(maskStride, '\0');
            for (int x = 0; x < p.width; ++x)
                if (p.masked(x, y)) row[x / 8] |= char(0x80 >> x % 8);
            d += row;
        }
        dibs.push_back(d);
    }
    std::string file;
    put(file, 0, 2), put(file, 1, 2), put(file, uint32_t(pictures.size()), 2);
    // The offset of the first bitmap, just past the header and the directory: 22 for one picture,
    // 38 for two. It then moves on by the size of each bitmap.
    size_t at = 6 + 16 * pictures.size();
    for (size_t i = 0; i < pictures.size(); ++i) {
        put(file, pictures[i].width, 1), put(file, pictures[i].height, 1), put(file, 0, 2);
        put(file, 1, 2), put(file, pictures[i].bits, 2), put(file, uint32_t(dibs[i].size()), 4), put(file, uint32_t(at), 4);
        at += dibs[i].size();
    }
    for (const std::string& d : dibs) file += d;
    return file;
}

std::vector<px::IconPicture> Decoded(const std::string& file, bool* ok = nullptr) {
    // The Icon only points into the string, so the file has to outlive the decoding.
    px::rc::Icon icon{"T", -1, reinterpret_cast<const unsigned char*>(file.data()), file.size()};
    std::vector<px::IconPicture> pictures;
    const bool decoded = px::rc::DecodeIcon(icon, pictures);
    if (ok != nullptr) *ok = decoded;
    return pictures;
}

// The icon pictures the platform reads itself are the ones Qt's own reader
// gives: every depth, odd widths with padded rows, masks and alpha.
TEST(Resources, IconPicturesAsQtReadsThem) {
    auto checker = [](int x, int y) { return uint32_t((x + y) % 2); };
    auto nibbles = [](int x, int y) { return uint32_t((x * 3 + y) % 16); };
    auto bytes = [](int x, int y) { return uint32_t((x + 2 * y) % 3); };
    // The top byte stays zero, which the 32-bit check at the end of this test relies on. Pixel (2,
    // 0) is 0x102030 * 3 = 0x306090.
    auto rgb = [](int x, int y) { return uint32_t(0x102030 * (x + 1) + 0x050505 * y); };
    // Alpha grows by 40 a column and 10 a row, from 0 at the top left to 150 at (3, 3) of the 4 by
    // 4 picture.
    auto argb = [](int x, int y) { return uint32_t((x * 40 + y * 10) << 24 | 0x336699); };
    auto corner = [](int x, int y) { return x == 0 && y == 0; };
    auto none = [](int, int) { return false; };
    auto columns = [](int x, int) { return x % 3 == 1; };
    std::vector<uint32_t> sixteen;
    for (uint32_t i = 0; i < 16; ++i) sixteen.push_back(i * 0x0F0F0F);
    const px::rc::Icon* coin = px::rc::FindIcon("COIN");
    ASSERT_NE(coin, nullptr);
    // Several widths end inside a 32-bit unit: 5 pixels of 1 bit fill one byte of four, and 3
    // pixels of 8 bits leave one byte over. The sixth file holds two pictures of different size
    // and depth; the last is a compiled resource.
    const std::vector<std::string> files = {
        Ico({{5, 3, 1, {0x000000, 0xFFFFFF}, checker, corner}}),
        Ico({{33, 2, 4, sixteen, nibbles, columns}}),
        Ico({{3, 2, 8, {0xFF0000, 0x00FF00, 0x0000FF}, bytes, corner}}),
        Ico({{2, 2, 24, {}, rgb, none}}),
        Ico({{4, 4, 32, {}, argb, none}}),
        Ico({{3, 3, 32, {}, argb, corner}, {2, 1, 1, {0x000000, 0xFFFFFF}, checker, none}}),
        std::string(reinterpret_cast<const char*>(coin->data), coin->size),
    };
    for (size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE(f);
        bool ok = false;
        const auto pictures = Decoded(files[f], &ok);
        ASSERT_TRUE(ok);
        QByteArray bytes = QByteArray::fromStdString(files[f]);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "ICO");
        // The counts must agree first, because the loop below takes one picture from Qt's reader
        // for each of ours.
        ASSERT_EQ(reader.imageCount(), int(pictures.size()));
        for (const px::IconPicture& p : pictures) {
            // Both sides are compared premultiplied. A fully transparent pixel then becomes 0
            // whatever colour it had, and differences that cannot be seen do not count.
            QImage theirs = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            reader.jumpToNextImage();
            // This QImage borrows the decoded pixels, with rows of exactly width * 4 bytes; the
            // conversion then gives a separate image.
            QImage ours = QImage(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height, p.width * 4,
                                 QImage::Format_ARGB32)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_EQ(ours.size(), theirs.size());
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    ASSERT_EQ(ours.pixel(x, y), theirs.pixel(x, y)) << x << "," << y;
        }
    }
    // Where Qt's reader departs from Windows, Windows holds: the mask also
    // covers a 24-bit picture, and a 32-bit one whose alpha is all zero.
    const auto opaque24 = Decoded(Ico({{3, 1, 24, {}, rgb, columns}}));
    ASSERT_EQ(opaque24.size(), 1u);
    // Column 1 is masked and becomes 0. The others get full alpha: 0x102030 turns into 0xFF102030
    // and 0x306090 into 0xFF306090.
    EXPECT_EQ(opaque24[0].pixels, (std::vector<uint32_t>{0xFF102030, 0, 0xFF306090}));
    // The same pixels at 32 bits have zero in every alpha byte. Taken as they stand they would all
    // be invisible, so the mask decides and the result equals the 24-bit one.
    const auto masked32 = Decoded(Ico({{3, 1, 32, {}, rgb, columns}}));
    ASSERT_EQ(masked32.size(), 1u);
    EXPECT_EQ(masked32[0].pixels, (std::vector<uint32_t>{0xFF102030, 0, 0xFF306090}));
}

// Anything but whole bitmap pictures is left to the toolkit, and nothing
// outside the file is read.
TEST(Resources, IconFilesNotReadHere) {
    auto zero = [](int, int) { return 0u; };
    auto none = [](int, int) { return false; };
    // The valid file that the others are spoiled from, 158 bytes long: 22 of header and entry, 40
    // of bitmap header, 64 of palette, and 16 each for colours and mask.
    const std::string good = Ico({{4, 4, 4, std::vector<uint32_t>(16), zero, none}});
    std::string png = good;
    // With one picture the bitmap starts at 6 + 16 = 22; the PNG signature replaces the first 8
    // bytes there.
    png.replace(22, 8, "\x89PNG\r\n\x1a\n");
    std::string rle = good;
    rle[22 + 16] = 2;  // BI_RLE4
    std::string tooMany = good;
    // Byte 4 is the low byte of the picture count, which now promises a second entry that the
    // directory does not have.
    tooMany[4] = 2;
    std::string farOffset = good;
    // Byte 18 is the low byte of the bitmap's offset in the entry. It goes from 22 to 240, past
    // the end of the 158-byte file.
    farOffset[18] = char(0xF0);
    std::string wide = good;
    // The width begins 4 bytes into the bitmap header, so setting the next byte adds 256 to the 4
    // already there, and the rows no longer fit in the file.
    wide[22 + 5] = 1;  // 260 pixels
    // The last three are the good file one byte short, a file that ends inside the 6-byte header,
    // and an empty one.
    for (const std::string& file : {png, rle, tooMany, farOffset, wide, good.substr(0, good.size() - 1),
                                    good.substr(0, 5), std::string()}) {
        bool ok = true;
        EXPECT_TRUE(Decoded(file, &ok).empty());
        EXPECT_FALSE(ok);
    }
}

// ---- dialog boxes --------------------------------------------------------------

struct Seen {
    // The dialog procedure is a plain function with no argument for a test's own data, so it
    // leaves what it sees in this global.
    std::vector<std::pair<UINT, WPARAM>> messages;
    // Set by the test before the dialog opens; the procedure then leaves IDCANCEL unanswered.
    bool ignoreCancel = false;
    QSize size;
    QRect ok;
    QString title;
    int labels = 0;
} seen;

// Measures the real widgets on WM_INITDIALOG, when the dialog is already laid out, and ends the
// dialog on a WM_COMMAND. Every message is recorded first, including those it then leaves
// unhandled.
BOOL TestProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM) {
    seen.messages.push_back({msg, wParam});
    if (msg == WM_INITDIALOG) {
        QWidget* w = px::WidgetOf(hdlg);
        seen.size = w->size();
        seen.title = w->windowTitle();
        seen.labels = int(w->findChildren<QLabel*>().size());
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->text() == "OK") seen.ok = b->geometry();
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    // Without EndDialog the dialog stays open, and the next step of the script is played.
    if (wParam == IDCANCEL && seen.ignoreCancel) return FALSE;
    // Button 3 answers 33, so a result that was merely the button's ID would show as wrong.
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
        // What DialogBox returns: the value given to EndDialog, or -1 when the script runs out
        // with the dialog still open.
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
    for (const Case& c : cases) {
        ClearRecords();
        seen = Seen{};
        seen.ignoreCancel = c.ignoreCancel;
        // Pushing an empty script would not be the same as leaving the queue empty, which is the
        // case where Enter is pressed.
        if (!c.script.empty()) pxtest::DialogBoxScripts().push_back(c.script);
        FARPROC proc = MakeProcInstance(reinterpret_cast<FARPROC>(TestProc), nullptr);
        // An arbitrary value, not a window made here; the recorded call must give it back
        // unchanged.
        HWND owner = reinterpret_cast<HWND>(0x55);
        EXPECT_EQ(DialogBox(nullptr, c.dialog, owner, reinterpret_cast<DLGPROC>(proc)), c.result) << c.name;
        ASSERT_FALSE(seen.messages.empty()) << c.name;
        EXPECT_EQ(seen.messages[0].first, WM_INITDIALOG) << c.name;
        std::vector<WPARAM> commands;
        // Message 0 is WM_INITDIALOG, checked above; everything after it has to be a command.
        for (size_t i = 1; i < seen.messages.size(); ++i) {
            EXPECT_EQ(seen.messages[i].first, WM_COMMAND) << c.name;
            commands.push_back(seen.messages[i].second);
        }
        EXPECT_EQ(commands, c.commands) << c.name;
        ASSERT_EQ(pxtest::DialogBoxCalls().size(), 1u) << c.name;
        EXPECT_EQ(pxtest::DialogBoxCalls()[0].parent, owner);
        EXPECT_EQ(pxtest::DialogBoxCalls()[0].result, c.result);
    }
    // The records are still those of the last case, whose template was given by number and is
    // recorded in the "#" form.
    EXPECT_EQ(pxtest::DialogBoxCalls()[0].templateName, "#17");
}

TEST(DialogBox, LaidOutInDialogUnitsOfTheSystemFont) {
    ClearRecords();
    seen = Seen{};
    px::BaseUnits base = px::DialogBaseUnits();
    EXPECT_EQ(base.x, 8);   // the system font's half width
    EXPECT_EQ(base.y, 16);  // and its cell
    ASSERT_EQ(DialogBox(nullptr, "TestDialog", nullptr, TestProc), 1);
    // A dialog unit is a quarter of the base width and an eighth of the base height. With 8 and
    // 16, 133 by 69 units make 266 by 138 pixels.
    EXPECT_EQ(seen.size, QSize(133 * base.x / 4, 69 * base.y / 8));
    EXPECT_EQ(seen.ok, QRect(49 * base.x / 4, 55 * base.y / 8, 34 * base.x / 4, 11 * base.y / 8));
    EXPECT_EQ(seen.title, "About Paxmora");
    EXPECT_EQ(seen.labels, 3);  // two texts and the icon
}

// The window core lays the template out and keeps the dialog rules: a
// driver that only records what it is given and says what the user did.
struct Recorded {
    px::DialogLayout layout;
    HWND hdlg = nullptr;
    // Starts at a value that is neither a control's index nor the -1 used for no focus, so a run
    // that never sets it is noticed.
    int focus = -2;
    std::vector<WPARAM> commands;
} recorded;

// Unlike TestProc, it ends the dialog only on IDCANCEL, so several button presses can be recorded
// in one run.
BOOL RecordingProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_COMMAND) return msg == WM_INITDIALOG;
    recorded.commands.push_back(wParam);
    if (wParam == IDCANCEL) EndDialog(hdlg, 77);
    return TRUE;
}

TEST(DialogBox, LaidOutAndAnsweredByTheWindowCore) {
    recorded = Recorded{};
    // Starts from a copy of the current driver, so the entries not replaced below keep working.
    px::Driver d = px::Drv();
    d.createDialog = [](HWND hdlg, const px::DialogLayout& layout) {
        recorded.layout = layout;
        recorded.hdlg = hdlg;
        // The frame is just a non-null token to hand back; the entries below do not look inside
        // it.
        return reinterpret_cast<px::DialogFrame*>(&recorded);
    };
    d.runDialog = [](px::DialogFrame*, int focus) {
        using px::DialogInput;
        recorded.focus = focus;
        // The last argument is an index into the layout's controls, not a button ID. Index 3 is
        // button 5, index 4 is button 8 and index 0 is a text. The commands are therefore 8, 5, 8,
        // 8 and IDCANCEL, where the first and third fall back to the default button.
        px::DialogInputGiven(recorded.hdlg, DialogInput::Enter, -1);  // nothing focused: the default button
        px::DialogInputGiven(recorded.hdlg, DialogInput::Enter, 3);   // a focused button is pressed
        px::DialogInputGiven(recorded.hdlg, DialogInput::Enter, 0);   // a text cannot be
        px::DialogInputGiven(recorded.hdlg, DialogInput::Click, 4);
        px::DialogInputGiven(recorded.hdlg, DialogInput::Cancel, 4);
        px::DialogInputGiven(recorded.hdlg, DialogInput::Click, 4);  // ended: nothing more is sent
        // The dialog has already ended with 77 by now, and that is what DialogBox returns.
        return true;
    };
    d.endDialog = [](px::DialogFrame*) {};
    d.destroyDialog = [](px::DialogFrame*) {};
    px::SetDriver(&d);
    const INT result = DialogBox(nullptr, "LayoutDialog", nullptr, RecordingProc);
    // Test mode is turned on again before d, a local variable, goes out of scope.
    pxtest::Enable();

    EXPECT_EQ(result, 77);
    EXPECT_EQ(recorded.commands, (std::vector<WPARAM>{8, 5, 8, 8, IDCANCEL}));
    EXPECT_EQ(recorded.focus, 4);  // the disabled button is passed over
    const px::DialogLayout& l = recorded.layout;
    // The template's 100 by 60 units give these 200 by 120 pixels.
    EXPECT_EQ(l.rect, (px::Rect{0, 0, 200, 120}));  // dialog units of 8 x 16 pixels
    EXPECT_EQ(l.caption, "Layout");
    EXPECT_TRUE(l.titleBar);
    EXPECT_FALSE(l.closeBox);
    using K = px::DialogControl::Kind;
    using A = px::DialogControl::Align;
    // The rows stand in the order of the layout's controls, the same order the input indexes above
    // count in.
    struct Expected {
        K kind;
        INT id;
        px::Rect rect;
        // Compared as CP932 bytes with every "&" still in place, since the layout hands mnemonics
        // on undecoded.
        std::string text;
        A align;
        bool enabled;
    } expected[] = {
        {K::Text, -1, {8, 8, 120, 16}, Cp932("Name 料金&"), A::Left, true},
        {K::Text, -1, {8, 28, 120, 16}, "a", A::Center, true},
        {K::Text, -1, {8, 48, 120, 16}, "&&x", A::Right, true},
        {K::Button, 5, {8, 80, 60, 24}, "&Go", A::Left, false},
        {K::Button, 8, {80, 80, 60, 24}, "OK", A::Left, true},
        {K::Fill, -1, {140, 8, 40, 40}, "", A::Left, true},
    };
    // Stops the test when the counts differ, because the loop indexes both lists together.
    ASSERT_EQ(l.controls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const px::DialogControl& c = l.controls[i];
        EXPECT_EQ(c.kind, expected[i].kind) << i;
        EXPECT_EQ(c.id, expected[i].id) << i;
        EXPECT_EQ(c.rect, expected[i].rect) << i;
        EXPECT_EQ(c.text, expected[i].text) << i;
        EXPECT_EQ(c.align, expected[i].align) << i;
        EXPECT_EQ(c.enabled, expected[i].enabled) << i;
    }
    EXPECT_EQ(l.controls[5].color, RGB(128, 128, 128));
}

TEST(DialogBox, MissingTemplateFails) {
    ClearRecords();
    seen = Seen{};
    EXPECT_EQ(DialogBox(nullptr, "NoSuchDialog", nullptr, TestProc), -1);
    // The procedure is not called at all, not even with WM_INITDIALOG, yet the attempt is still
    // recorded.
    EXPECT_TRUE(seen.messages.empty());
    ASSERT_EQ(pxtest::DialogBoxCalls().size(), 1u);
    EXPECT_EQ(pxtest::DialogBoxCalls()[0].templateName, "NoSuchDialog");
}

// ---- the message box -------------------------------------------------------------

TEST(MessageBoxTest, RecordsAndAnswersWithoutBlocking) {
    pxtest::MessageBoxCalls().clear();
    // One answer is queued for two calls: the first takes IDCANCEL and the second, finding none,
    // gets IDOK.
    pxtest::MessageBoxAnswers().push_back(IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "\x97\xbf\x8b\xe0", "Paxmora", MB_OKCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "again", nullptr, MB_OK), IDOK);
    ASSERT_EQ(pxtest::MessageBoxCalls().size(), 2u);
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].text, "\x97\xbf\x8b\xe0");
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].caption, "Paxmora");
    EXPECT_EQ(pxtest::MessageBoxCalls()[0].style, MB_OKCANCEL | MB_ICONEXCLAMATION);
    // A null caption becomes "Error", as in Windows.
    EXPECT_EQ(pxtest::MessageBoxCalls()[1].caption, "Error");
}

// The MB_ flags become the box's icon and buttons, in the system font,
// before the driver sees them; its answer is the chosen button's ID as it
// stands.
TEST(MessageBoxTest, FlagsBecomeIconAndButtons) {
    // Static, so the lambda below can use it without a capture. Inside this test it hides the
    // dialog tests' global of the same name.
    static px::MessageRequest seen;
    px::Driver d = px::Drv();
    d.messageBox = [](const px::MessageRequest& r) {
        seen = r;
        // Answers with the last button, so wherever there are two the result differs from the
        // first one's ID.
        return r.buttons.back();
    };
    px::SetDriver(&d);
    using I = px::BoxIcon;
    struct Case {
        UINT type;
        I icon;
        std::vector<INT> buttons;
        // The answer that Escape or closing the box gives. A lone OK serves for it, but Yes and No
        // have no cancelling choice, so it is 0.
        INT escape;
    } cases[] = {
        {MB_OK, I::None, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONHAND, I::Stop, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, I::Question, {IDYES, IDNO}, 0},
        {MB_OK | MB_ICONEXCLAMATION, I::Exclamation, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONASTERISK, I::Information, {IDOK, IDCANCEL}, IDCANCEL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBox(nullptr, "t", "c", c.type), c.buttons.back()) << c.type;
        EXPECT_EQ(seen.icon, c.icon) << c.type;
        EXPECT_EQ(seen.buttons, c.buttons) << c.type;
        EXPECT_EQ(seen.escape, c.escape) << c.type;
    }
    EXPECT_EQ(seen.text, "t");
    EXPECT_EQ(seen.caption, "c");
    // In the system font, as the About box, not the face of Qt's own widgets.
    EXPECT_EQ(seen.font, px::gdi::SystemFont().metrics.id);
    pxtest::Enable();
}

// A driver that fills no entry at all: every call runs on the defaults, as
// without a screen, and nothing waits or crashes.
TEST(DriverDefaults, AnEmptyTableRunsAsWithoutAScreen) {
    // Value-initialised, so every entry is empty; static, so it lasts longer than its use as the
    // driver.
    static const px::Driver empty{};
    px::SetDriver(&empty);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PxEmptyDriver";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND hwnd = CreateWindow("PxEmptyDriver", "t", WS_OVERLAPPED | WS_CAPTION, 10, 20, 200, 150, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    SetWindowText(hwnd, "u");
    EXPECT_EQ(MessageBox(hwnd, "text", "caption", MB_OK), 0);  // failed, as without a screen
    // The missing template is found before the procedure is needed, so a null one does no harm
    // here.
    EXPECT_EQ(DialogBox(nullptr, "NoSuchDialog", hwnd, nullptr), -1);
    CHOOSECOLOR cc{};
    // The structure must point to 16 custom colours, even though the chooser fails here without
    // showing anything.
    COLORREF custom[16]{};
    cc.lStructSize = sizeof cc;
    cc.lpCustColors = custom;
    EXPECT_FALSE(ChooseColor(&cc));
    DestroyWindow(hwnd);
    // The quit is posted first, so GetMessage finds it at once and returns FALSE with the exit
    // code in wParam, instead of waiting for input.
    PostQuitMessage(3);
    MSG msg{};
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3);
    pxtest::Enable();
}

// ---- help ---------------------------------------------------------------------------

using Help = pxtest::InTempDir;

TEST_F(Help, TellsTheUserAndNeverRunsTheName) {
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before help looks for it.
    std::ofstream(Dir() + "/paxmora.hlp") << "x";
    std::ofstream(Dir() + "/OTHER.HLP") << "x";
    // Several names hold shell syntax. Had a shell run one of the touch commands, a new file would
    // change the directory count taken at the end.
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
        // Both existing files hold a single "x", which is no help document, so WinHelp fails for
        // them as well, only with a different message.
        EXPECT_FALSE(WinHelp(reinterpret_cast<HWND>(0x42), c.file.c_str(), HELP_INDEX, 0));
        ASSERT_EQ(pxtest::HelpCalls().size(), 1u);
        EXPECT_EQ(pxtest::HelpCalls()[0].file, c.file);
        EXPECT_EQ(pxtest::HelpCalls()[0].command, HELP_INDEX);
        ASSERT_EQ(pxtest::MessageBoxCalls().size(), 1u) << c.file;
        const std::string& text = pxtest::MessageBoxCalls()[0].text;
        // The name is shown as the file system spells it, '/' only.
        std::string shown = c.file;
        // The call record keeps the backslash as given, while the message shows a slash, so the
        // expected text is converted first.
        std::replace(shown.begin(), shown.end(), '\\', '/');
        EXPECT_NE(text.find(Cp932("「") + shown + Cp932("」")), std::string::npos) << c.file;
        EXPECT_NE(text.find(Cp932(c.found ? "表示できません" : "見つかりません")), std::string::npos) << c.file;
    }
    // Nothing ran: the directory holds only the two help files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir()), {}), 2);
}

// The visible help windows, by title.
std::vector<QWidget*> HelpWindows(const QString& title) {
    // Help windows have no handle to ask for, so they are recognised as visible top-level widgets
    // that contain a QTextBrowser.
    std::vector<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QTextBrowser*>() != nullptr && w->windowTitle() == title)
            found.push_back(w);
    return found;
}

TEST_F(Help, ADocumentOfOursOpensInOneWindowPerFileAndHelpOnHelpIsTheSystems) {
    // Builds a minimal document in CP932. Its title becomes the window's title, by which the tests
    // find it.
    auto document = [](const char* title, const char* text) {
        return Cp932((std::string("<!DOCTYPE html><html><head><title>") + title +
                      "</title></head><body><h1><a name=\"top\"></a>" + text + "</h1></body></html>")
                         .c_str());
    };
    std::ofstream(Dir() + "/PAXMORA.HLP") << document("テストの手引き", "本文の見出し");
    std::ofstream(Dir() + "/WINHELP.HLP") << document("使い方", "窓の使い方");
    const struct {
        const char* file;
        UINT command;
        const char* title;
        const char* text;
    } cases[] = {
        {"PAXMORA.HLP", HELP_INDEX, "テストの手引き", "本文の見出し"},
        {"PAXMORA.HLP", HELP_INDEX, "テストの手引き", "本文の見出し"},  // the same window again
        {"PAXMORA.HLP", HELP_HELPONHELP, "使い方", "窓の使い方"},     // whatever file is named
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_TRUE(WinHelp(reinterpret_cast<HWND>(0x42), c.file, c.command, 0));
        pxtest::ProcessEvents();
        std::vector<QWidget*> shown = HelpWindows(QString::fromUtf8(c.title));
        // After the second case this shows that the window was reused. The third case opens
        // another window, but under a different title, so the count is still one.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0]->isWindow());
        // The help window stands alone and has no parent widget, although WinHelp was given an
        // owner handle.
        EXPECT_EQ(shown[0]->parentWidget(), nullptr);
        EXPECT_TRUE(shown[0]->findChild<QTextBrowser*>()->toPlainText().contains(QString::fromUtf8(c.text)));
    }
    EXPECT_TRUE(pxtest::MessageBoxCalls().empty());
    // HELP_QUIT closes them all, and they are gone for good.
    EXPECT_TRUE(WinHelp(reinterpret_cast<HWND>(0x42), "PAXMORA.HLP", HELP_QUIT, 0));
    // Processing events by hand does not carry out deleteLater(), so the deferred deletions are
    // sent explicitly; otherwise closed windows could still be in the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(w->findChild<QTextBrowser*>(), nullptr);
}

// Tab and Enter follow a link, Alt+Left comes back, Escape closes.
TEST_F(Help, TheHelpWindowsKeys) {
    const std::string page = "<html><head><title>キーの手引き</title></head><body><h1><a name=\"top\"></a>目次</h1>"
                             "<p><a href=\"#end\">終わりへ</a></p><p>" +
                             std::string(4000, 'x') + "</p><h2><a name=\"end\"></a>終わり</h2></body></html>";
    std::ofstream(Dir() + "/PAXMORA.HLP") << Cp932(page.c_str());
    ASSERT_TRUE(WinHelp(reinterpret_cast<HWND>(0x42), "PAXMORA.HLP", HELP_INDEX, 0));
    pxtest::ProcessEvents();
    std::vector<QWidget*> shown = HelpWindows(QString::fromUtf8("キーの手引き"));
    ASSERT_EQ(shown.size(), 1u);
    // Qt gives keyboard focus only to a widget in the active window, so this has to come before
    // setFocus().
    QApplication::setActiveWindow(shown[0]);
    auto* view = shown[0]->findChild<QTextBrowser*>();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Return);
    // The fragment of the source address tells which anchor the view went to.
    EXPECT_EQ(view->source().fragment(), "end");
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    // Going back lands on "top", so the document was first opened at that anchor and not just at
    // the bare file.
    EXPECT_EQ(view->source().fragment(), "top");
    QTest::keyClick(view, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(HelpWindows(QString::fromUtf8("キーの手引き")).empty());
}

TEST_F(Help, AFileThatIsNoDocumentOfOursStillGetsTheMessage) {
    // The list below keeps a pointer into this string, so it has to live as long as the loop. It
    // comes to 1,048,582 bytes.
    const std::string big = "<html>" + std::string(1 << 20, ' ');  // past the largest document
    const char* const files[] = {"?_\x03\x00binary", "", "   plain text", big.c_str()};
    for (const char* content : files) {
        ClearRecords();
        // The same file is written anew for each content, and truncating it leaves nothing of the
        // one before.
        std::ofstream(Dir() + "/PAXMORA.HLP", std::ios::binary | std::ios::trunc) << content;
        EXPECT_FALSE(WinHelp(reinterpret_cast<HWND>(0x42), "PAXMORA.HLP", HELP_INDEX, 0));
        // The failure message is cut to 20 characters, because the largest content is over a
        // megabyte.
        ASSERT_EQ(pxtest::MessageBoxCalls().size(), 1u) << std::string(content).substr(0, 20);
        EXPECT_NE(pxtest::MessageBoxCalls()[0].text.find(Cp932("表示できません")), std::string::npos);
    }
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible() && w->findChild<QTextBrowser*>());
}

}  // namespace
