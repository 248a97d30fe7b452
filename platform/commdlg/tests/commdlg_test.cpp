// GetOpenFileName and ChooseColor in test mode: what the dialogs are opened
// with, the buffer and its length rule, the current directory and the
// custom colours.
#include <gtest/gtest.h>

#include <QColor>
#include <QColorDialog>
#include <cstring>
#include <filesystem>
#include <string>

#include "kernel/text.h"
#include "pxtest.h"
#include "pxtest_support.h"

namespace {

// ---- the file dialog -------------------------------------------------------------

const char kFilter[] = "\x97\xBF\x8B\xE0(*.*)\0*.*\0";  // "料金(*.*)", "*.*"

// The request and its buffer live in one object, and ofn.lpstrFile points at this object's own
// buf, so a copy would still point at the first one's buffer. A test writes into buf after
// construction to give the dialog an initial name.
struct OpenFile {
    char buf[256] = "";
    OPENFILENAME ofn{};
    explicit OpenFile(DWORD flags, DWORD size = 256) {
        ofn.lStructSize = 72;
        ofn.hwndOwner = reinterpret_cast<HWND>(0x77);
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buf;
        // This is the size the dialog is told, which may be smaller than the real buf but must not
        // be larger than its 256 bytes.
        ofn.nMaxFile = size;
        ofn.lpstrTitle = "\x91\x49\x91\xF0";  // "選択"
        ofn.Flags = flags;
    }
};

using FileDialog = pxtest::InTempDir;

TEST_F(FileDialog, RecordsWhatItOpenedWithAndFillsTheBuffer) {
    const DWORD flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    OpenFile f(flags);
    std::strcpy(f.buf, "/old/record.txt");
    std::string path = Dir() + "/record.log";
    pxtest::FileDialogAnswers().push_back(path);
    ASSERT_TRUE(GetOpenFileName(&f.ofn));
    EXPECT_EQ(std::string(f.buf), path);
    // The offset is the index of the file name's first character: a directory of 6 characters has
    // its slash at index 6 and the name at 7.
    EXPECT_EQ(f.ofn.nFileOffset, Dir().size() + 1);
    ASSERT_EQ(pxtest::FileDialogCalls().size(), 1u);
    const pxtest::FileDialogCall& call = pxtest::FileDialogCalls()[0];
    EXPECT_EQ(call.owner, f.ofn.hwndOwner);
    EXPECT_EQ(call.title, "\x91\x49\x91\xF0");
    // The filter holds zero bytes between its parts, so the expected string takes an explicit
    // length. It is 15 bytes with the literal's closing zero, where a plain C string would end
    // after 9.
    EXPECT_EQ(call.filter, std::string(kFilter, sizeof kFilter));
    EXPECT_EQ(call.filterIndex, 1u);
    EXPECT_EQ(call.initialName, "/old/record.txt");
    EXPECT_EQ(call.flags, flags);

    // Opened again, it offers the file just chosen; a cancel keeps it.
    ASSERT_FALSE(GetOpenFileName(&f.ofn));
    // The only answer was used up by the first call, so the second one is a cancel, yet it is
    // still recorded.
    EXPECT_EQ(pxtest::FileDialogCalls()[1].initialName, path);
    EXPECT_EQ(std::string(f.buf), path);
}

TEST_F(FileDialog, ChangesTheCurrentDirectoryUnlessAskedNotTo) {
    // A UTF-8 directory name passes through as file-system bytes.
    std::string sub = Dir() + "/\xE6\x96\x99\xE9\x87\x91";  // "料金"
    ASSERT_TRUE(std::filesystem::create_directory(sub));
    struct Case {
        DWORD flags;
        std::string cwdAfter;
    } cases[] = {{OFN_NOCHANGEDIR, Dir()}, {0, sub}};
    for (const Case& c : cases) {
        // Each case needs a known starting directory, because a call without OFN_NOCHANGEDIR moves
        // the whole process.
        ASSERT_TRUE(Enter());
        OpenFile f(c.flags);
        pxtest::FileDialogAnswers().push_back(sub + "/z.log");
        ASSERT_TRUE(GetOpenFileName(&f.ofn));
        EXPECT_EQ(std::string(f.buf), sub + "/z.log");
        EXPECT_EQ(Cwd(), c.cwdAfter) << c.flags;
    }
}

// The closing zero counts towards the buffer size: 255 characters need exactly 256 bytes and fit,
// 256 need 257 and do not, and 40 are far too many for 16. A refusal leaves the old text instead
// of a shortened path.
TEST_F(FileDialog, APathThatDoesNotFitIsRefusedWhole) {
    struct Case {
        size_t length;  // of the chosen path
        DWORD size;     // of the buffer
        bool taken;
    } cases[] = {{255, 256, true}, {256, 256, false}, {40, 16, false}};
    for (const Case& c : cases) {
        pxtest::Reset();
        ASSERT_TRUE(Enter());
        OpenFile f(0, c.size);
        std::strcpy(f.buf, "keep");
        // The prefix "/x/" takes three of the characters, so a length of 255 gets 252 letters
        // after it.
        std::string path = "/x/" + std::string(c.length - 3, 'a');
        pxtest::FileDialogAnswers().push_back(path);
        EXPECT_EQ(bool(GetOpenFileName(&f.ofn)), c.taken) << c.length;
        EXPECT_EQ(std::string(f.buf), c.taken ? path : "keep") << c.length;
        if (!c.taken) {
            // The flags are 0, which lets a chosen file change the directory, so this shows that a
            // refused one does not.
            EXPECT_EQ(Cwd(), Dir());
            ASSERT_EQ(pxtest::MessageBoxCalls().size(), 1u);  // the user is told why
        }
    }
}

TEST_F(FileDialog, ANameWithALineBreakIsRefusedWithAMessage) {
    // The breaks stand inside the name, at its end, and as the whole name, with both line feed and
    // carriage return.
    for (const std::string& path : {Dir() + "/a\nb.log", Dir() + "/ab.log\r", Dir() + "/\r\n"}) {
        pxtest::Reset();
        ASSERT_TRUE(Enter());
        OpenFile f(0);
        std::strcpy(f.buf, "keep");
        pxtest::FileDialogAnswers().push_back(path);
        EXPECT_FALSE(GetOpenFileName(&f.ofn));
        EXPECT_STREQ(f.buf, "keep");
        EXPECT_EQ(Cwd(), Dir());
        ASSERT_EQ(pxtest::MessageBoxCalls().size(), 1u);
        const auto& box = pxtest::MessageBoxCalls()[0];
        // The box text arrives as CP932, so it is converted before it is compared with this UTF-8
        // literal.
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
    pxtest::Reset();
    COLORREF custom[16];
    // Every place but one is white, so a colour put in the wrong place shows up.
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
    // Index 3 in Qt is the second column's lower place, which is custom[9] here and therefore
    // white. Copying the row index for index would have put RGB(1, 2, 3) here, while custom[3], in
    // column 3 of the upper line, belongs at 3 * 2 + 0 = 6.
    EXPECT_EQ(QColorDialog::customColor(3), QColor(255, 255, 255));

    // Cancel (the empty queue) leaves the colour; without CC_RGBINIT it starts black.
    cc.Flags = 0;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
    // rgbResult still holds RGB(10, 20, 30) at this point, so black proves that the field is
    // ignored without the flag.
    EXPECT_EQ(pxtest::ColorDialogCalls()[1].initial, RGB(0, 0, 0));
}

}  // namespace
