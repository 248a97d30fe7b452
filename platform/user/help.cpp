// WinHelp and GetWindowsDirectory.  A Linux desktop has no viewer for
// Windows help files, so WinHelp looks for the file and tells the user what
// it found.  It never hands the name to a shell or another program.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <string>

#include "internal.h"
#include "pxtest.h"

namespace pxtest {
std::vector<HelpCall>& HelpCalls() {
    static std::vector<HelpCall> calls;
    return calls;
}
}  // namespace pxtest

namespace {

// The directory of the executable, as file-system bytes.
std::string ExecutableDir() {
    char path[4096];
    std::string dir(path, size_t(GetModuleFileName(nullptr, path, sizeof path)));
    size_t slash = dir.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : dir.substr(0, slash);
}

// `name` in `dir`, found without regard to case as Windows would.
std::string FindIn(const std::string& dir, const std::string& name) {
    std::string exact = dir == "/" ? "/" + name : dir + "/" + name;
    if (QFileInfo(QFile::decodeName(QByteArray::fromStdString(exact))).isFile()) return exact;
    QDir d(QFile::decodeName(QByteArray::fromStdString(dir)));
    QString wanted = QFile::decodeName(QByteArray::fromStdString(name));
    for (const QString& entry : d.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) return QFile::encodeName(d.filePath(entry)).toStdString();
    return "";
}

// Where the help file is, or "" when it is nowhere.  A bare name is looked
// for beside the executable, in the current directory and in the Windows
// directory; "\" separates directories as '/' does.
std::string LocateHelp(std::string file) {
    for (char& c : file)
        if (c == '\\') c = '/';
    size_t slash = file.find_last_of('/');
    if (slash != std::string::npos) {
        std::string dir = slash == 0 ? "/" : file.substr(0, slash);
        return FindIn(dir, file.substr(slash + 1));
    }
    // The Windows directory is the executable's own, searched first already.
    for (const std::string& dir : {ExecutableDir(), std::string(".")})
        if (std::string found = FindIn(dir, file); !found.empty()) return found;
    return "";
}

}  // namespace

BOOL WinHelp(HWND hWnd, LPCSTR lpHelpFile, UINT uCommand, DWORD dwData) {
    std::string file = lpHelpFile ? lpHelpFile : "";
    if (pxtest::Enabled()) pxtest::HelpCalls().push_back({hWnd, file, uCommand, dwData});
    if (uCommand == HELP_QUIT || file.empty()) return TRUE;

    // The name is shown as the program gave it (CP932), never run.
    bool found = !LocateHelp(file).empty();
    std::string text = px::ToCp932(QStringLiteral("ヘルプファイル「")) + file +
                       px::ToCp932(found ? QStringLiteral("」は、この環境では表示できません。")
                                         : QStringLiteral("」が見つかりません。"));
    MessageBox(hWnd, text.c_str(), px::ToCp932(QStringLiteral("ヘルプ")).c_str(),
               MB_OK | (found ? MB_ICONASTERISK : MB_ICONEXCLAMATION));
    return FALSE;
}

// The executable's directory stands for the Windows directory: it always
// exists and is where the program's own files live.
UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize) {
    std::string dir = ExecutableDir();
    if (lpBuffer == nullptr || dir.size() + 1 > uSize) return UINT(dir.size() + 1);
    std::memcpy(lpBuffer, dir.c_str(), dir.size() + 1);
    return UINT(dir.size());
}
