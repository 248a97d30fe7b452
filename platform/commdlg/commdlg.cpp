// The common dialogs: GetOpenFileName over QFileDialog and ChooseColor over
// QColorDialog.  In test mode the answer comes from the test interface but
// goes through the same steps as the user's, so the record is filled, the
// directory changed and the length checked exactly as for real.
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "internal.h"
#include "pxtest.h"

namespace pxtest {
std::vector<FileDialogCall>& FileDialogCalls() {
    static std::vector<FileDialogCall> calls;
    return calls;
}
std::deque<std::optional<std::string>>& FileDialogAnswers() {
    static std::deque<std::optional<std::string>> answers;
    return answers;
}
std::vector<ColorDialogCall>& ColorDialogCalls() {
    static std::vector<ColorDialogCall> calls;
    return calls;
}
std::deque<std::optional<COLORREF>>& ColorDialogAnswers() {
    static std::deque<std::optional<COLORREF>> answers;
    return answers;
}
}  // namespace pxtest

namespace {

template <class T>
std::optional<T> NextAnswer(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<T> a = std::move(answers.front());
    answers.pop_front();
    return a;
}

// The filter list: description, NUL, patterns, NUL, ... and a final NUL.
struct Filter {
    std::string description, patterns;
};
std::vector<Filter> Filters(LPCSTR list, std::string& raw) {
    std::vector<Filter> filters;
    if (list == nullptr) return filters;
    const char* p = list;
    while (*p) {
        Filter f;
        f.description = p;
        p += f.description.size() + 1;
        if (*p) {
            f.patterns = p;
            p += f.patterns.size() + 1;
        }
        filters.push_back(f);
    }
    raw.assign(list, p - list + 1);
    return filters;
}

// A toolkit name filter showing exactly the program's description.  "*.*"
// means every file, as on Windows.
QString NameFilter(const Filter& f) {
    QStringList patterns;
    for (const QString& p : px::FromCp932(f.patterns).split(u';', Qt::SkipEmptyParts)) {
        QString t = p.trimmed();
        patterns << (t == u"*.*" ? QStringLiteral("*") : t);
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    return px::FromCp932(f.description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// Puts the chosen path into the record.  A path that does not fit the
// buffer is refused whole; it is never cut.
BOOL Accept(OPENFILENAME* ofn, const std::string& path) {
    if (path.empty()) return FALSE;
    if (path.size() + 1 > ofn->nMaxFile) {
        MessageBox(ofn->hwndOwner, px::ToCp932(QStringLiteral("選択したファイルのパス名が長すぎます。")).c_str(),
                   px::ToCp932(QStringLiteral("ファイルを開く")).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    size_t slash = path.find_last_of('/');
    size_t name = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    ofn->nFileOffset = UINT(name);
    ofn->nFileExtension = UINT(dot != std::string::npos && dot > name ? dot + 1 : path.size());
    ofn->Flags &= ~OFN_READONLY;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > path.size() - name) {
        std::memcpy(ofn->lpstrFileTitle, path.c_str() + name, path.size() - name + 1);
    }
    if (!(ofn->Flags & OFN_NOCHANGEDIR) && name > 0) {
        // The chosen file's directory becomes current, as on Windows.
        // chdir on the bytes themselves, so any file-system name works; a
        // directory that has just gone leaves the current one as it is.
        int rc = chdir(path.substr(0, name).c_str());
        (void)rc;
    }
    return TRUE;
}

// Windows fills the custom row of 2 x 8 line by line, Qt column by column.
int CustomSlot(int i) { return (i % 8) * 2 + i / 8; }

COLORREF FromQColor(const QColor& c) { return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue())); }
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

namespace px {

// The toolkit's own words in these dialogs (labels, buttons) come in Japanese
// like the rest of the program, from the system's Qt catalogue; without it
// they stay English.
bool LoadToolkitTexts(QTranslator& texts) {
    return texts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace px

BOOL GetOpenFileName(OPENFILENAME* lpofn) {
    if (lpofn == nullptr || lpofn->lpstrFile == nullptr || lpofn->nMaxFile == 0) return FALSE;
    std::string raw;
    std::vector<Filter> filters = Filters(lpofn->lpstrFilter, raw);
    // The buffer's content is the initial name; it may lack its NUL.
    std::string initial(lpofn->lpstrFile, strnlen(lpofn->lpstrFile, lpofn->nMaxFile));
    std::string title = lpofn->lpstrTitle ? lpofn->lpstrTitle : "";

    std::optional<std::string> chosen;
    if (pxtest::Enabled()) {
        pxtest::FileDialogCalls().push_back(
            {lpofn->hwndOwner, title, raw, lpofn->nFilterIndex, initial, lpofn->Flags});
        chosen = NextAnswer(pxtest::FileDialogAnswers());
    } else {
        QFileDialog dialog(px::WidgetOf(lpofn->hwndOwner));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(lpofn->Flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setWindowTitle(title.empty() ? QStringLiteral("ファイルを開く") : px::FromCp932(title));
        QStringList names;
        for (const Filter& f : filters) names << NameFilter(f);
        if (!names.isEmpty()) {
            dialog.setNameFilters(names);
            DWORD index = lpofn->nFilterIndex;
            dialog.selectNameFilter(names[index >= 1 && index <= DWORD(names.size()) ? index - 1 : 0]);
        }
        QString dir = lpofn->lpstrInitialDir ? QFile::decodeName(lpofn->lpstrInitialDir) : QDir::currentPath();
        QFileInfo start(QFile::decodeName(QByteArray::fromStdString(initial)));
        if (!initial.empty() && initial.find('/') != std::string::npos) dir = start.absolutePath();
        dialog.setDirectory(dir);
        if (!initial.empty()) dialog.selectFile(start.fileName());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
    }
    return chosen ? Accept(lpofn, *chosen) : FALSE;
}

BOOL ChooseColor(CHOOSECOLOR* lpcc) {
    if (lpcc == nullptr) return FALSE;
    // The custom row shows the program's 16 colours.
    std::array<COLORREF, 16> custom;
    custom.fill(RGB(255, 255, 255));
    if (lpcc->lpCustColors) std::copy(lpcc->lpCustColors, lpcc->lpCustColors + 16, custom.begin());
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(CustomSlot(i), ToQColor(custom[i]));
    COLORREF initial = lpcc->Flags & CC_RGBINIT ? lpcc->rgbResult : RGB(0, 0, 0);

    std::optional<COLORREF> chosen;
    if (pxtest::Enabled()) {
        pxtest::ColorDialogCalls().push_back({lpcc->hwndOwner, initial, lpcc->Flags, custom});
        chosen = NextAnswer(pxtest::ColorDialogAnswers());
    } else {
        QColorDialog dialog(ToQColor(initial), px::WidgetOf(lpcc->hwndOwner));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        dialog.setWindowTitle(QStringLiteral("色の設定"));
        if (dialog.exec() == QDialog::Accepted) chosen = FromQColor(dialog.selectedColor());
    }
    if (!chosen) return FALSE;
    lpcc->rgbResult = *chosen;
    // Custom colours the user changed go back to the program, as on Windows.
    if (lpcc->lpCustColors)
        for (int i = 0; i < 16; ++i) lpcc->lpCustColors[i] = FromQColor(QColorDialog::customColor(CustomSlot(i)));
    return TRUE;
}
