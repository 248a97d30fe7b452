// The Qt driver's table: frames, menu bars, the event loop, the modal
// boxes and dialogs, fonts and glyphs, all over Qt 6 Widgets.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QSocketNotifier>
#include <map>
#include <memory>

#include "qt_private.h"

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

// The toolkit sets the pointer of every window; on X11 the request is sent
// now, as no event loop runs to send it until the reading ends.
void ShowBusy(bool busy) {
    if (qGuiApp == nullptr) return;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    if (xcb_connection_t* x11 = X11Connection()) xcb_flush(x11);
}

// The platform's timers and file watches wake the loop through their descriptors.
void WatchDescriptor(int fd, bool on) {
    static std::map<int, std::unique_ptr<QSocketNotifier>> notifiers;
    if (!on) {
        notifiers.erase(fd);
        return;
    }
    if (QCoreApplication::instance() == nullptr) return;
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [fd] { DescriptorReady(fd); });
    notifiers[fd] = std::move(notifier);
}

const Driver kQtDriver = {
    .createFrame = qt::CreateFrame,
    .destroyFrame = qt::DestroyFrame,
    .frameGeometry = qt::FrameGeometry,
    .setFrameGeometry = qt::SetFrameGeometry,
    .resizeFrame = qt::ResizeFrame,
    .layOutFrame = qt::LayOutFrame,
    .clientSize = qt::ClientSize,
    .clientOffset = qt::ClientOffset,
    .lockFrameSize = qt::LockFrameSize,
    .frameMinimumSize = qt::FrameMinimumSize,
    .frameVisible = qt::FrameVisible,
    .showFrame = qt::ShowFrame,
    .setFrameTitle = qt::SetFrameTitle,
    .setFrameIcon = qt::SetFrameIcon,
    .present = qt::Present,
    .createMenuBar = qt::CreateMenuBar,
    .checkMenuItem = qt::CheckMenuItem,
    .waitForEvents = WaitForEvents,
    .wake = Wake,
    .callSoon = CallSoon,
    .deleteLeftovers = DeleteLeftovers,
    .messageBox = qt::MessageBox,
    .openFile = qt::OpenFile,
    .chooseColor = qt::ChooseColor,
    .createDialog = qt::CreateDialog,
    .runDialog = qt::RunDialog,
    .endDialog = qt::EndDialog,
    .destroyDialog = qt::DestroyDialog,
    .createFont = qt::CreateFont,
    .deleteFont = qt::DeleteFont,
    .textWidth = qt::TextWidth,
    .drawText = qt::DrawText,
    .showHelp = qt::ShowHelp,
    .closeHelp = qt::CloseHelp,
    .setTip = qt::SetTip,
    .showBusy = ShowBusy,
    .watchDescriptor = WatchDescriptor,
};

}  // namespace

const Driver& QtDriver() { return kQtDriver; }

}  // namespace px
