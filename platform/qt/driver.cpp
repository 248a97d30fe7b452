// The Qt driver's table: frames, menu bars, the event loop, the modal
// boxes and dialogs, fonts and glyphs, all over Qt 6 Widgets.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>

#include "qt.h"

namespace px {
namespace {

void WaitForEvents() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

void Wake() {
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

bool CallSoon(void (*fn)(HWND), HWND hwnd) {
    if (QCoreApplication::instance() == nullptr) return false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [fn, hwnd] { fn(hwnd); }, Qt::QueuedConnection);
    return true;
}

// Widgets of destroyed windows go once no handler of theirs is running.
void DeleteLeftovers() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

const Driver kQtDriver = {
    qt::CreateFrame,   qt::DestroyFrame,   qt::FrameGeometry,    qt::SetFrameGeometry, qt::ResizeFrame,
    qt::LayOutFrame,   qt::ClientSize,     qt::ClientOffset,     qt::LockFrameSize,    qt::FrameMinimumSize,
    qt::FrameVisible,  qt::ShowFrame,      qt::SetFrameTitle,    qt::SetFrameIcon,     qt::Present,
    qt::CreateMenuBar, qt::CheckMenuItem,  WaitForEvents,        Wake,                 CallSoon,
    DeleteLeftovers,   qt::MessageBox,     qt::OpenFile,         qt::ChooseColor,      qt::DialogBox,
    qt::EndDialog,     qt::CreateFont,     qt::DeleteFont,       qt::TextWidth,        qt::DrawText,
    nullptr,           nullptr,            qt::ShowHelp,         qt::CloseHelp,
    qt::SetTip,
};

}  // namespace

const Driver& QtDriver() { return kQtDriver; }

}  // namespace px
