// The program's three dialogs opened again and again, as a long session
// would open them: the file dialog (command 301), the colour dialog (410)
// and the About box (101), each N times (default 1000), each time closed as
// the user closes it once it is up.  After every hundred it prints the
// resident size and the heap in use, so growth that levels off (the
// toolkit's caches filling) is told apart from growth that goes on (a leak).
//
// With --clear-pixmap-cache the toolkit's pixmap cache is emptied after
// every dialog, which shows how much of the growth is that cache.
//
//   dialog_bench [N] [--clear-pixmap-cache]   (bench/dialogs runs it under an Xvfb)
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QPixmapCache>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "PAXMORA.h"
#include "app_runner.h"
#include "pxtest.h"
#include "settings/settings.h"

namespace {

long ResidentKb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long HeapKb() { return long(mallinfo2().uordblks / 1024); }

int Descriptors() {
    int n = 0;
    for (int fd = 0; fd < 4096; ++fd)
        if (fcntl(fd, F_GETFD) != -1) ++n;
    return n;
}

// Closes the dialog once it is on screen and has had `ms` to settle (the
// file dialog reads its directory in the background): the common dialogs
// as Cancel closes them, the About box with Enter, its only way out.
void CloseWhenUp(int ms) {
    QTimer::singleShot(ms, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || !w->isVisible()) {
            CloseWhenUp(1);
            return;
        }
        if (auto* d = qobject_cast<QDialog*>(w); d && (qobject_cast<QFileDialog*>(w) || qobject_cast<QColorDialog*>(w))) {
            d->reject();
            return;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    });
}

// The program's main window: the one top-level widget on screen.
QWidget* MainWidget() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return w;
    return nullptr;
}

// Opens and closes each dialog n times, printing the figures every hundred.
void OpenEachDialog(HWND hWnd, int n, bool clearPixmaps) {
    // The last row, for comparison: the toolkit's file dialog alone, made as
    // GetOpenFileName makes it but without any of our code around it.
    const WPARAM kToolkitOnly = 0;
    const struct {
        const char* name;
        WPARAM command;
        int settleMs;
    } dialogs[] = {{"file dialog", IDM_OPEN, 40},
                   {"colour dialog", IDM_GCOLOR, 10},
                   {"About box", IDM_ABOUT, 10},
                   {"Qt's own", kToolkitOnly, 40}};
    std::printf("%-14s %6s %12s %12s %12s %12s %4s\n", "dialog", "opens", "resident kB", "+/100", "heap kB", "+/100", "fds");
    for (const auto& d : dialogs) {
        long rss = ResidentKb(), heap = HeapKb();
        std::printf("%-14s %6d %12ld %12s %12ld %12s %4d\n", d.name, 0, rss, "", heap, "", Descriptors());
        for (int i = 1; i <= n; ++i) {
            CloseWhenUp(d.settleMs);
            if (d.command != kToolkitOnly) {
                SendMessage(hWnd, WM_COMMAND, d.command, 0);
            } else {
                QFileDialog dialog(MainWidget());
                dialog.setOption(QFileDialog::DontUseNativeDialog);
                dialog.setOption(QFileDialog::HideNameFilterDetails);
                dialog.setFileMode(QFileDialog::ExistingFile);
                dialog.setNameFilters({QStringLiteral("records (*)")});
                dialog.setDirectory(QDir::currentPath());
                dialog.exec();
            }
            QCoreApplication::processEvents();  // the repaint after it
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (clearPixmaps) QPixmapCache::clear();
            if (i % 100 == 0) {
                long r = ResidentKb(), h = HeapKb();
                std::printf("%-14s %6d %12ld %+12ld %12ld %+12ld %4d\n", d.name, i, r, r - rss, h, h - heap, Descriptors());
                std::fflush(stdout);
                rss = r;
                heap = h;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const bool clearPixmaps = argc > 2 && std::string(argv[2]) == "--clear-pixmap-cache";
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    pxtest::UseProgramDriver();

    // WINMAIN runs as in a test, on a small record file of its own; the
    // window is closed afterwards as its close box does.
    SetIniPath(apptest::TestInstance());
    const std::string records = std::string(szIniPath) + ".records";
    std::ofstream(records) << "26/12/05 14:03:11 0312345678         120 03:12\r\n";
    WritePrivateProfileString("Path", "ZovLogPath", records.c_str(), szIniPath);
    WritePrivateProfileString(nullptr, nullptr, nullptr, szIniPath);
    INT nExit = apptest::RunProgram("", [&](HWND hWnd) { OpenEachDialog(hWnd, n, clearPixmaps); });
    std::remove(records.c_str());
    std::remove(szIniPath);
    return nExit;
}
