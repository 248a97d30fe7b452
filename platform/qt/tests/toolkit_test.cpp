// What Qt shows on the program's behalf, the same under every locale (the
// test command runs this under C, C.UTF-8, en_US.UTF-8 and ja_JP.UTF-8):
// Japanese words, sizes and dates in the file dialog, cells that fit their
// columns, and one proportional Japanese face for the toolkit's widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTreeView>
#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

#include "pxtest_support.h"
#include "qt/qt.h"

// Failures show the texts themselves.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

void Prepare() {
    static bool prepared = false;
    if (!prepared) px::PrepareToolkit(*qApp);
    prepared = true;
}

bool HasJapanese(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x3000) return true;
    return false;
}

// Every word a widget shows (buttons, labels, group titles, tooltips,
// actions of its menus) that is not Japanese, one a line.  "OK" and
// "HTML(&H):" are Japanese too.
std::string ForeignWords(QWidget* top) {
    QStringList foreign;
    auto check = [&](const QString& text) {
        static const QRegularExpression letters(QStringLiteral("[A-Za-z]"));
        if (text.contains(letters) && !HasJapanese(text) && text != u"OK" && text != u"HTML(&H):") foreign << text;
    };
    for (QWidget* w : top->findChildren<QWidget*>()) {
        check(w->toolTip());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) check(b->text());
        if (auto* l = qobject_cast<QLabel*>(w)) check(l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) check(g->title());
    }
    for (QAction* a : top->findChildren<QAction*>()) {
        check(a->text());
        check(a->toolTip());
    }
    foreign.removeDuplicates();
    return foreign.join(u'\n').toStdString();
}

void ExpectToolkitFace(const QFont& font, const char* what) {
    SCOPED_TRACE(what);
    QFontInfo info(font);
    // fontconfig names the face in Japanese under a Japanese locale.
    EXPECT_TRUE(info.family() == u"IPAPGothic" || info.family() == QString::fromUtf8("IPA Pゴシック"))
        << info.family().toStdString();
    EXPECT_FALSE(info.fixedPitch());
}

TEST(ToolkitText, FileDialogListIsJapaneseAndEveryCellFitsItsColumn) {
    Prepare();
    pxtest::TempDir tmp("toolkit");
    ASSERT_TRUE(tmp.ok());
    const std::string dir = tmp.path();
    std::filesystem::create_directory(dir + "/folder");
    std::ofstream(dir + "/big.bin") << std::string(365568, 'x');
    std::ofstream(dir + "/empty.txt");
    std::ofstream(dir + "/records.txt") << std::string(42, 'r');
    // Dated in the morning and in the evening, local time: the hour has one
    // digit or two, as Japanese Windows writes it.
    auto date = [](int hour, int minute) {
        std::tm t{};
        t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 5, t.tm_hour = hour, t.tm_min = minute, t.tm_isdst = -1;
        const timespec when{std::mktime(&t), 0};
        return std::array<timespec, 2>{when, when};
    };
    for (const char* name : {"/folder", "/big.bin", "/empty.txt"})
        ASSERT_EQ(utimensat(AT_FDCWD, (dir + name).c_str(), date(9, 3).data(), 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/records.txt").c_str(), date(21, 54).data(), 0), 0);

    px::FileRequest request;
    request.initialDir = dir;
    std::unique_ptr<QFileDialog> dialog = px::qt::MakeFileDialog(request);
    dialog->show();
    auto* list = dialog->findChild<QTreeView*>();
    ASSERT_NE(list, nullptr);
    QAbstractItemModel* cells = list->model();
    QElapsedTimer waited;
    waited.start();
    // The list fills from a thread of Qt's: wait for all four rows, dated.
    auto filled = [&] {
        if (cells->rowCount(list->rootIndex()) != 4) return false;
        for (int row = 0; row < 4; ++row)
            if (cells->index(row, 3, list->rootIndex()).data().toString().isEmpty()) return false;
        return true;
    };
    while (!filled() && waited.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(filled());
    QApplication::processEvents();

    std::map<QString, QStringList> rows;
    for (int row = 0; row < 4; ++row) {
        QStringList texts;
        for (int column = 0; column < 4; ++column) {
            const QModelIndex cell = cells->index(row, column, list->rootIndex());
            texts << cell.data().toString();
            EXPECT_LE(list->sizeHintForIndex(cell).width(), list->header()->sectionSize(column))
                << "cut short: " << texts.back().toStdString();
        }
        rows[texts[0]] = texts;
    }
    for (const auto& [name, texts] : rows) {
        SCOPED_TRACE(texts.join(u" | ").toStdString());
        EXPECT_TRUE(HasJapanese(texts[2]));  // the type
        EXPECT_EQ(texts[3], name == u"records.txt" ? QStringLiteral("2026/12/05 21:54") : QStringLiteral("2026/12/05 9:03"));
    }
    EXPECT_EQ(rows[QStringLiteral("folder")][1], QString());
    EXPECT_EQ(rows[QStringLiteral("folder")][2], QString::fromUtf8("フォルダー"));
    EXPECT_EQ(rows[QStringLiteral("empty.txt")][1], QString::fromUtf8("0 バイト"));
    EXPECT_EQ(rows[QStringLiteral("records.txt")][1], QString::fromUtf8("42 バイト"));
    EXPECT_EQ(rows[QStringLiteral("big.bin")][1], QStringLiteral("357.00 KiB"));
    for (int column = 0; column < 4; ++column)
        EXPECT_LE(list->header()->sectionSizeHint(column), list->header()->sectionSize(column));

    EXPECT_EQ(ForeignWords(dialog.get()), "");
    std::unique_ptr<QMenu> editMenu(dialog->findChild<QLineEdit*>()->createStandardContextMenu());
    EXPECT_EQ(ForeignWords(editMenu.get()), "");
    ExpectToolkitFace(list->font(), "file list");
    ExpectToolkitFace(dialog->findChild<QLineEdit*>()->font(), "file name");
}

TEST(ToolkitText, ColourDialogAndMenusAreJapaneseInTheToolkitsFace) {
    Prepare();
    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    colours.show();
    QApplication::processEvents();
    EXPECT_EQ(ForeignWords(&colours), "");
    ExpectToolkitFace(colours.findChild<QAbstractButton*>()->font(), "colour dialog");
    QMenuBar bar;
    QMenu* menu = bar.addMenu(QStringLiteral("&File"));
    ExpectToolkitFace(bar.font(), "menu bar");
    ExpectToolkitFace(menu->font(), "menu");
}

}  // namespace
