/*
 * Runs WINMAIN inside the test process and reads title, menu state, pixels and tip back from the
 * Qt widgets. RunProgram starts a zero timer before it calls WINMAIN, because that call does not
 * return until the window is gone; the timer runs the script on the window and then closes it,
 * which ends the message loop.
 */
#include "app_runner.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "PAXMORA.h"
#include "qt/qt_private.h"
#include "qt/qt.h"
#include "pxtest.h"

namespace apptest {
namespace {
bool g_classRegistered = false;
}

HINSTANCE TestInstance() {
    static HINSTANCE__ instance;
    return &instance;
}

INT RunProgram(const char* cmdLine, const std::function<void(HWND)>& script) {
    // The window's state starts as a fresh program's does.
    nWmCreate = 1;
    nSizeChange = 1;
    nTitleBarDate = 1;
    rc = RECT{};
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        HWND hWnd = pxtest::Windows().back();
        pxtest::ProcessEvents();
        script(hWnd);
        SendMessage(hWnd, WM_CLOSE, 0, 0);
    });
    timer.start(0);
    // WINMAIN takes a writable string, hence the copy. Its 63 characters are more than the 31
    // WINMAIN keeps, so WINMAIN's own cut still shows.
    char szLine[64];
    std::snprintf(szLine, sizeof szLine, "%s", cmdLine);
    // After the first run the class exists, as for a second copy.
    INT nExit = WINMAIN(TestInstance(), g_classRegistered ? TestInstance() : nullptr, szLine, SW_SHOWNORMAL);
    // Stays set for the whole process: with a previous instance given, WINMAIN skips RegisterClass
    // on later runs.
    g_classRegistered = true;
    return nExit;
}

std::string TitleUtf8(HWND hWnd) { return px::WidgetOf(hWnd)->windowTitle().toStdString(); }

bool TitleDateChecked(HWND hWnd) {
    for (QAction* a : px::WidgetOf(hWnd)->findChildren<QAction*>())
        if (a->text().startsWith(QString::fromUtf8("タイトル日付表示"))) return a->isChecked();
    ADD_FAILURE() << "no title date item in the menu";
    return false;
}

unsigned PixelAt(HWND hWnd, int x, int y) { return pxtest::WindowImage(hWnd).pixel(x, y) & 0xFFFFFF; }

std::vector<unsigned> Picture(HWND hWnd) {
    const QImage image = pxtest::WindowImage(hWnd);
    std::vector<unsigned> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
    return pixels;
}

std::string TipText(HWND hWnd, RECT* rect) {
    const px::ClientView* view = static_cast<px::Frame*>(px::WidgetOf(hWnd))->View();
    // A RECT's right and bottom lie one past the last pixel, while QRect::right() is the last
    // pixel itself, so the width and height are added instead.
    const QRect r = view->TipRect();
    *rect = RECT{INT(r.left()), INT(r.top()), INT(r.left() + r.width()), INT(r.top() + r.height())};
    return px::ToCp932(view->Tip());
}

}  // namespace apptest
