// WinHelp.  A Linux desktop has no viewer for Windows help files, so WinHelp
// looks for the file and tells the user what it found.  It never hands the
// name to a shell or another program.
#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "driver.h"
#include "kernel/module.h"
#include "kernel/text.h"
#include "listener.h"

namespace {

using px::ExecutableDir;

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string JoinPath(const std::string& dir, const char* name) {
    std::string path = dir;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// `name` in `dir`, found without regard to case as Windows would.
std::string FindIn(const std::string& dir, const std::string& name) {
    std::string exact = JoinPath(dir, name.c_str());
    if (IsFile(exact)) return exact;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return "";
    std::string found;
    while (dirent* entry = readdir(d)) {
        std::string path = JoinPath(dir, entry->d_name);
        if (px::SameAsciiName(entry->d_name, name) && IsFile(path)) {
            found = path;
            break;
        }
    }
    closedir(d);
    return found;
}

// The name as the file system spells it: "\" separates directories as '/'
// does.  Names are file-system bytes (UTF-8), where a 0x5C byte is always
// the backslash itself.
std::string FileSystemName(std::string file) {
    for (char& c : file)
        if (c == '\\') c = '/';
    return file;
}

// Where the help file is, or "" when it is nowhere.  A bare name is looked
// for beside the executable, in the current directory and in the Windows
// directory.
std::string LocateHelp(const std::string& file) {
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
    if (const px::Listener* listener = px::TheListener()) listener->help(hWnd, file, uCommand, dwData);
    if (uCommand == HELP_QUIT || file.empty()) return TRUE;

    // The name is shown with the file system's separator, never run.
    std::string name = FileSystemName(file);
    bool found = !LocateHelp(name).empty();
    std::string text = px::Utf8ToCp932("ヘルプファイル「") + name +
                       px::Utf8ToCp932(found ? "」は、この環境では表示できません。" : "」が見つかりません。");
    MessageBox(hWnd, text.c_str(), px::Utf8ToCp932("ヘルプ").c_str(),
               MB_OK | (found ? MB_ICONASTERISK : MB_ICONEXCLAMATION));
    return FALSE;
}
