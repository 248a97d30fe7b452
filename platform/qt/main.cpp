// The program's entry: Qt first, then WINMAIN with the command line the way
// Windows hands it over (the arguments after the program name, one space apart).
#include <QApplication>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qt.h"

namespace px {
bool CanOpenX11Display(const char* name);  // x11display.cpp
}

namespace {

const char* Option(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; i++)
        if (std::string(argv[i]) == name || std::string(argv[i]) == std::string("-") + name) return argv[i + 1];
    return nullptr;
}

// Qt aborts when its window system cannot be reached; find that out first
// so the user gets one plain line instead.  Other platforms (offscreen,
// Wayland) are left to Qt.
bool CanOpenDisplay(int argc, char** argv) {
    const char* env = std::getenv("QT_QPA_PLATFORM");
    const char* option = Option(argc, argv, "-platform");
    std::string platform = option ? option : env ? env : "";
    const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr && *std::getenv("WAYLAND_DISPLAY") != '\0';
    if (!platform.empty() && platform.rfind("xcb", 0) != 0) return true;
    if (platform.empty() && wayland) return true;
    return px::CanOpenX11Display(Option(argc, argv, "-display"));
}

}  // namespace

int main(int argc, char** argv) {
    if (!CanOpenDisplay(argc, argv)) {
        std::fprintf(stderr, "paxmora: cannot open the display\n");
        return 1;
    }
    // Whole-number scaling keeps the window's pixels sharp on HiDPI screens.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);  // takes out Qt's own options
    // The program ends when WINMAIN returns, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    px::SetDriver(&px::QtDriver());
    QTranslator toolkitTexts;
    if (px::LoadToolkitTexts(toolkitTexts)) QApplication::installTranslator(&toolkitTexts);

    static char cmdLine[1024];
    std::string joined;
    for (int i = 1; i < argc; i++) {
        if (i > 1) joined += ' ';
        joined += px::ToCp932(QString::fromLocal8Bit(argv[i]));
    }
    joined.copy(cmdLine, sizeof cmdLine - 1);

    static HINSTANCE__ instance;
    INT result = WINMAIN(&instance, nullptr, cmdLine, SW_SHOWNORMAL);
    px::DestroyAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    return result;
}
