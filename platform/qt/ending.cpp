// The orderly end from outside: SIGTERM, SIGINT and SIGHUP close the
// windows the way their close boxes do, so the program saves what it saves
// on WM_DESTROY and ends normally.
//
// A signal handler may do next to nothing, so it only writes a byte to a
// pipe; the pipe wakes the event loop, and the closing happens there.  A
// reading of the record file under way (on the main thread, outside the
// loop) is told to end as well, so that the loop comes back at once.  A
// second signal while the first is being handled ends the program at once.
#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <atomic>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "qt_private.h"
#include "kernel/slices.h"

namespace px {
namespace {

int wakeFds[2] = {-1, -1};
// Set by the first signal.  Two signals may be handled at the same moment
// by two threads; test-and-set lets exactly one of them be the first.
std::atomic_flag received = ATOMIC_FLAG_INIT;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int sig) {
    if (received.test_and_set()) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    EndReadings();
    const int saved = errno;
    const char byte = char(sig);
    [[maybe_unused]] ssize_t n = write(wakeFds[1], &byte, 1);
    errno = saved;
}

// Once the end is asked for, a modal dialog (open now or opened by the
// program on its way out) is ended as cancelled, so nothing waits for a user.
class DialogEnder : public QObject {
public:
    using QObject::QObject;
    static void EndLater(QDialog* dialog) {
        QMetaObject::invokeMethod(
            dialog,
            [dialog] {
                dialog->QDialog::done(QDialog::Rejected);
                // A dialog opened from another: that one goes next.
                if (auto* next = qobject_cast<QDialog*>(QApplication::activeModalWidget())) EndLater(next);
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && dialog->isModal())
                EndLater(dialog);
        return false;
    }
};

// Each window is closed as its close box closes it.  Inside a modal dialog
// the procedure that opened it is still running: the dialogs end first and
// the close waits in the queue for the program's own message loop.
void CloseForEnd() {
    static DialogEnder* ender = nullptr;
    if (ender == nullptr) {
        ender = new DialogEnder(qApp);
        qApp->installEventFilter(ender);
    }
    // What the window system did before (a move just made) is taken in
    // first, as it is before a close from the window system.
    QGuiApplication::sync();
    std::vector<HWND> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<Frame*>(widget); frame != nullptr && frame->hwnd() != nullptr)
            windows.push_back(frame->hwnd());
    if (windows.empty()) {
        PostQuitMessage(0);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) DialogEnder::EndLater(dialog);
        for (HWND hwnd : windows) {
            WindowSystemMoved(hwnd);
            PostMessage(hwnd, WM_CLOSE, 0, 0);
        }
        return;
    }
    // A close may take other windows with it; each is looked up again.
    for (HWND hwnd : windows)
        if (FrameOf(hwnd) != nullptr) WindowSystemClose(hwnd);
}

// The toolkit tells of what it cannot have in its messages, and then goes
// on without it, waits for good or aborts.  Where it speaks of the display
// gone (it ends the process next, status 1), the windows are destroyed the
// normal way first, so the settings are saved.  A thread it cannot start
// (its display reader, its D-Bus) would leave it waiting for good, and a
// fatal message would abort: both end the program with one line instead.
QtMessageHandler toolkitMessages = nullptr;

bool DisplayLost() {
    xcb_connection_t* x11 = X11Connection();
    return x11 != nullptr && xcb_connection_has_error(x11) != 0;
}

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (toolkitMessages != nullptr)
        toolkitMessages(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    if (type == QtFatalMsg) {
        std::fputs("paxmora: the toolkit cannot go on\n", stderr);
        std::_Exit(1);
    }
    if (type != QtWarningMsg && type != QtCriticalMsg) return;
    if (text.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
        std::fputs("paxmora: cannot start a thread (a process or memory limit)\n", stderr);
        std::_Exit(1);
    }
    static bool ending = false;
    if (ending || !DisplayLost()) return;
    ending = true;
    WindowSystemGone();
}

}  // namespace

void CatchEndSignals() {
    if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    for (int sig : kSignals) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        // A signal ignored by whoever started us (nohup, a background job)
        // stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
}

void WatchToolkitMessages() { toolkitMessages = qInstallMessageHandler(OnToolkitMessage); }

void WatchEndRequests(QApplication& app) {
    if (wakeFds[0] >= 0) {
        auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char bytes[16];
            while (read(wakeFds[0], bytes, sizeof bytes) > 0) {
            }
            CloseForEnd();
        });
    }
    // The session's end needs nothing of ours: the session manager's "die"
    // reaches the windows as close events, the close box's path.  Its
    // earlier request to save (commitDataRequest) also comes for a mere
    // checkpoint, with no sign which it is, so it must not close them.
}

}  // namespace px
