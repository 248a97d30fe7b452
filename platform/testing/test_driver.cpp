// The scripted driver: the Qt driver on Qt's offscreen platform, with every
// modal box and dialog answered from the test interface's queues, and the
// window core's parts of the test interface.
#include <QColorDialog>
#include <QCoreApplication>
#include <QTranslator>

#include "answers.h"
#include "gdi/gdi.h"
#include "pxtest.h"
#include "qt/qt.h"
#include "user/window.h"

namespace {

using namespace px;

// The custom colours go through Qt's colour dialog as for real, so what a
// test reads from it afterwards is what the program set.
std::optional<COLORREF> ChooseColor(ColorRequest& request) {
    qt::SetCustomColors(request.custom);
    std::optional<COLORREF> chosen = pxtest::answers::NextColor(request);
    if (chosen) qt::GetCustomColors(request.custom);
    return chosen;
}

// The dialog is built and sent its messages as for real; the script's steps
// stand for the user's keys and clicks.
bool RunScript(DialogFrame* dialog, int focus) {
    qt::FocusDialog(dialog, focus);
    std::vector<pxtest::DialogStep> script{{pxtest::DialogAction::Enter, 0}};
    if (!pxtest::DialogBoxScripts().empty()) {
        script = std::move(pxtest::DialogBoxScripts().front());
        pxtest::DialogBoxScripts().pop_front();
    }
    for (const auto& step : script) {
        if (qt::DialogEnded(dialog)) break;
        switch (step.action) {
            case pxtest::DialogAction::Enter: qt::PressInDialog(dialog, Qt::Key_Return); break;
            case pxtest::DialogAction::Escape: qt::PressInDialog(dialog, Qt::Key_Escape); break;
            case pxtest::DialogAction::Close: qt::CloseDialogBox(dialog); break;
            case pxtest::DialogAction::Click: qt::ClickInDialog(dialog, step.id); break;
        }
    }
    return qt::DialogEnded(dialog);
}

Driver ScriptedDriver() {
    Driver d = QtDriver();
    d.messageBox = pxtest::answers::MessageBox;
    d.openFile = pxtest::answers::OpenFile;
    d.chooseColor = ChooseColor;
    d.runDialog = RunScript;
    return d;
}

QImage Copy(const Surface* surface) { return surface != nullptr ? ImageOf(*surface).copy() : QImage(); }

}  // namespace

namespace pxtest {

void Enable() {
    static const Driver driver = ScriptedDriver();
    px::SetDriver(&driver);
    answers::Listen();
}

void UseProgramDriver() {
    px::SetDriver(&px::QtDriver());
    static QTranslator toolkitTexts;
    if (px::LoadToolkitTexts(toolkitTexts)) QCoreApplication::installTranslator(&toolkitTexts);
}

HDC CreateSurfaceDC(int w, int h, COLORREF fill) {
    auto surface = std::make_unique<Surface>(Size{std::max(w, 1), std::max(h, 1)}, PixelOf(fill));
    HDC hdc = gdi::CreateDc(surface.get(), surface->GetRect());
    if (gdi::Dc* dc = gdi::DcOf(hdc)) dc->owned = std::move(surface);
    return hdc;
}

void DeleteSurfaceDC(HDC hdc) { gdi::DeleteDc(hdc); }

QImage SurfaceImage(HDC hdc) {
    gdi::Dc* dc = gdi::DcOf(hdc);
    return Copy(dc != nullptr ? dc->surface : nullptr);
}

int LiveGdiObjects() { return gdi::LiveObjects(); }

QImage WindowImage(HWND hwnd) { return Copy(ClientSurface(hwnd)); }

std::vector<HWND> Windows() { return win::AllWindows(); }

void ProcessEvents() {
    QCoreApplication::processEvents();
    win::RunPending();
}

void DiscardMessages() { win::DiscardMessages(); }

}  // namespace pxtest
