// The program's entry: Qt first, then WINMAIN with the command line the way
// Windows hands it over (the arguments after the program name, one space apart).
#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <langinfo.h>
#include <new>
#include <string>
#include <strings.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "qt_private.h"

namespace {

const char kUsage[] =
    "Usage: paxmora [-L | /L] [--watch]\n"
    "Shows the charges of the last 30 days from Zov's charge record file as a\n"
    "bar graph, with the daily average and the totals of today, last month and\n"
    "this month.  The record file is chosen with File > 料金ファイルを開く.\n"
    "\n"
    "  -L, /L     also write the report PAXMORA.LOG into the current directory\n"
    "  --watch    keep the window up to date: read the record file again\n"
    "             whenever it changes, and move to the new day at midnight\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Settings: installed (under /usr or /opt), each user's own\n"
    "$XDG_CONFIG_HOME/paxmora/paxmora.ini (by default ~/.config/paxmora/);\n"
    "run from a directory of your own, paxmora.ini beside the program where\n"
    "it can be, else the per-user file.  See paxmora(1).\n";
const char kVersion[] = "paxmora 1.00\n";

// Xlib writes a window's older title property (WM_NAME, which some window
// managers and tools read) in the locale's character set: in a locale
// without UTF-8 (LANG unset, "C") the Japanese titles would become
// mojibake there.  Text is UTF-8 at the toolkit boundary in any locale.
void UseUtf8Characters() {
    const char* set = nl_langinfo(CODESET);
    if (strcasecmp(set, "UTF-8") != 0 && strcasecmp(set, "utf8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

const char* Option(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; i++)
        if (std::string(argv[i]) == name || std::string(argv[i]) == std::string("-") + name) return argv[i + 1];
    return nullptr;
}

// Whether a Wayland compositor listens where WAYLAND_DISPLAY points.
bool CanReachWayland() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') return false;
    std::string path = name;
    if (path[0] != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0') return false;
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool reached = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return reached;
}

// Chooses the window system before Qt starts.  X11 wherever a display can
// be reached, XWayland included, since only there can a window be placed
// and its position be learnt; Wayland itself only where there is no X.
// A platform the user names is left to Qt.  Qt aborts when its window
// system cannot be reached; the user gets one plain line instead.
bool ChoosePlatform(int argc, char** argv) {
    const char* env = std::getenv("QT_QPA_PLATFORM");
    const char* option = Option(argc, argv, "-platform");
    const std::string platform = option ? option : env ? env : "";
    const char* display = Option(argc, argv, "-display");
    if (!platform.empty() && platform.rfind("xcb", 0) != 0) return true;
    if (px::CanOpenX11Display(display)) {
        if (platform.empty()) setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    if (platform.empty() && CanReachWayland()) {
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        return true;
    }
    std::fprintf(stderr, "paxmora: cannot open display \"%s\"\n", px::X11DisplayName(display).c_str());
    return false;
}

// Qt, GLib and fontconfig abort where they cannot have a descriptor (a
// wakeup pipe, a plugin, a font file), some of them only once a dialog
// opens.  A limit below what the windows and dialogs take is raised as far
// as that where it may be, and otherwise told in one line at once.
bool EnoughDescriptors() {
    constexpr rlim_t kNeeded = 64;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kNeeded) return true;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= kNeeded) {
        limit.rlim_cur = kNeeded;
        if (setrlimit(RLIMIT_NOFILE, &limit) == 0) return true;
    }
    std::fprintf(stderr, "paxmora: too few file descriptors (limit %llu, %llu needed)\n",
                 static_cast<unsigned long long>(limit.rlim_cur), static_cast<unsigned long long>(kNeeded));
    return false;
}

// What cannot be had and is not optional (memory, mostly) ends the program
// with one line and status 1, not an abort.
[[noreturn]] void EndUncaught() {
    try {
        if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
        std::fputs("paxmora: unexpected end\n", stderr);
    } catch (const std::bad_alloc&) {
        std::fputs("paxmora: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "paxmora: %s\n", e.what());
    } catch (...) {
        std::fputs("paxmora: unexpected end\n", stderr);
    }
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0) return std::fputs(kUsage, stdout) < 0 ? 1 : 0;
        if (std::strcmp(argv[i], "--version") == 0) return std::fputs(kVersion, stdout) < 0 ? 1 : 0;
    }
    std::set_terminate(EndUncaught);
    px::WatchToolkitMessages();
    if (!EnoughDescriptors()) return 1;
    px::CatchEndSignals();
    if (!ChoosePlatform(argc, argv)) return 1;
    px::PrepareFonts();
    // Whole-number scaling keeps the window's pixels sharp on HiDPI screens.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // The menu bar lies inside the window, as on Windows; asking the session
    // bus for a global one only starts D-Bus, which can wait for good where
    // its thread cannot start.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);  // takes out Qt's own options
    UseUtf8Characters();           // after Qt has set the locale up
    // The program ends when WINMAIN returns, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    px::SetDriver(&px::QtDriver());
    px::PrepareToolkit(app);
    px::WatchEndRequests(app);

    static char cmdLine[1024];
    std::string joined;
    for (int i = 1; i < argc; i++) {
        if (i > 1) joined += ' ';
        joined += px::ToCp932(QString::fromLocal8Bit(argv[i]));
    }
    joined.copy(cmdLine, sizeof cmdLine - 1);

    static HINSTANCE__ instance;
    INT result = WINMAIN(&instance, nullptr, cmdLine, SW_SHOWNORMAL);
    px::FinishPreparingFonts();
    px::qt::CloseHelp();  // help windows go with the program
    px::DestroyAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    return result;
}
