// WinHelp.  The help viewer is the platform's own: a help document of ours
// (HTML text in CP932) is shown in a help window of the driver's.  A Windows
// help file, or a name found nowhere, gets a message saying so.  The name is
// never handed to a shell or another program.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "driver.h"
#include "kernel/file.h"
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

// Where an installed program's help documents lie: share/paxmora beside
// the bin directory of the executable (/usr/share/paxmora for /usr/bin).
std::string DataDir() { return JoinPath(ExecutableDir(), "../share/paxmora"); }

// Where the help file is, or "" when it is nowhere.  A bare name is looked
// for beside the executable, in the current directory, in the Windows
// directory and among the installed documents; a name in the Windows
// directory also among the installed documents, as they are the system's.
std::string LocateHelp(const std::string& file) {
    size_t slash = file.find_last_of('/');
    if (slash != std::string::npos) {
        std::string dir = px::DirectoryOf(file);
        std::string base = file.substr(slash + 1);
        if (std::string found = FindIn(dir, base); !found.empty()) return found;
        if (px::SameFile(dir, ExecutableDir())) return FindIn(DataDir(), base);
        return "";
    }
    // The Windows directory is the executable's own, searched first already.
    for (const std::string& dir : {ExecutableDir(), std::string("."), DataDir()})
        if (std::string found = FindIn(dir, file); !found.empty()) return found;
    return "";
}

// A help document is never larger than this; a bigger file is not one.
constexpr off_t kDocumentMax = 1 << 20;

// The bytes of a help document of ours, or "" when the file is not one:
// HTML text (its first non-blank byte "<"), not a Windows help file.  Only
// a regular file is read, and opening it never waits.
std::string ReadDocument(const std::string& path) {
    int fd = px::OpenRegular(path.c_str(), O_RDONLY);
    if (fd < 0) return "";
    std::string bytes = px::ReadAll(fd, kDocumentMax).value_or("");
    close(fd);
    size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || bytes[first] != '<') return "";
    return bytes;
}

}  // namespace

BOOL WinHelp(HWND hWnd, LPCSTR lpHelpFile, UINT uCommand, DWORD dwData) {
    std::string file = lpHelpFile ? lpHelpFile : "";
    if (const px::Listener* listener = px::TheListener()) listener->help(hWnd, file, uCommand, dwData);
    if (uCommand == HELP_QUIT) {
        px::Drv().closeHelp();
        return TRUE;
    }
    // Help on help is the system's own document, whatever file is named.
    if (uCommand == HELP_HELPONHELP) file = "WINHELP.HLP";
    if (file.empty()) return TRUE;

    // The name is shown with the file system's separator, never run.
    std::string name = FileSystemName(file);
    std::string path = LocateHelp(name);
    bool found = !path.empty();
    if (found) {
        std::string document = ReadDocument(path);
        if (!document.empty() && px::Drv().showHelp(path, document)) return TRUE;
    }
    std::string text = px::Utf8ToCp932("ヘルプファイル「") + name +
                       px::Utf8ToCp932(found ? "」は、この環境では表示できません。" : "」が見つかりません。");
    MessageBox(hWnd, text.c_str(), px::Utf8ToCp932("ヘルプ").c_str(),
               MB_OK | (found ? MB_ICONASTERISK : MB_ICONEXCLAMATION));
    return FALSE;
}
