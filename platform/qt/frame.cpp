// The frames of the Qt driver: window system events become the notices the
// window core expects, and the client surface is presented.

#include <QCloseEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWindow>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "qt_private.h"

namespace px {

ClientView::ClientView(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);  // the window procedure hears of every move
}

void ClientView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    WindowSystemPointer(hwnd_, Point{at.x(), at.y()});
}

// The tip comes when the pointer has rested (Qt's tool-tip event), and goes
// as soon as the pointer leaves its rectangle.
bool ClientView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    if (!tip_.isEmpty() && tipRect_.contains(help->pos()))
        QToolTip::showText(help->globalPos(), tip_, this, tipRect_);
    else
        QToolTip::hideText();
    return true;
}

void ClientView::SetTip(const QString& text, QRect rect) {
    const bool changed = text != tip_ || rect != tipRect_;
    tip_ = text;
    tipRect_ = rect;
    if (!changed || !QToolTip::isVisible()) return;
    // A tip on screen follows at once: the new text, or none.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    if (!tip_.isEmpty() && tipRect_.contains(pointer))
        QToolTip::showText(QCursor::pos(), tip_, this, tipRect_);
    else
        QToolTip::hideText();
}

void ClientView::paintEvent(QPaintEvent*) {
    const Surface* surface = ClientSurface(hwnd_);
    if (surface == nullptr || surface->IsNull()) return;
    // One surface pixel per logical pixel; on a scaled screen the painter
    // scales by a whole number without smoothing, so the pixels stay sharp.
    QImage image = ImageOf(*surface);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(QPoint(0, 0), image.size()), image);
}

namespace {
Qt::WindowFlags FlagsOf(DWORD style) {
    Qt::WindowFlags flags = Qt::Window;
    if ((style & WS_POPUP) && !(style & WS_CAPTION)) return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}
}  // namespace

Frame::Frame(HWND hwnd, DWORD style, QMenuBar* menu)
    : QWidget(nullptr, FlagsOf(style)), hwnd_(hwnd), menu_(menu), view_(new ClientView(hwnd, this)) {
    // The day's figure is there to be read whether or not the window has the focus.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    if (menu_ != nullptr) {
        menu_->setParent(this);
        menu_->setNativeMenuBar(false);  // inside the window, as on Windows
        menu_->show();
    }
    LayOut();
}

int Frame::MenuHeight(int width) const {
    if (menu_ == nullptr) return 0;
    int h = menu_->heightForWidth(width);
    return h >= 0 ? h : menu_->sizeHint().height();
}

QSize Frame::ClientSize(QSize size) const {
    return QSize(size.width(), std::max(0, size.height() - MenuHeight(size.width())));
}

QPoint Frame::ClientOffset() const { return QPoint(0, MenuHeight(width())); }

namespace {
Display* X11Display() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}
}  // namespace

// Without a window manager nothing stands between another client and the
// window's size, and the toolkit, its own requests under way, can miss the
// last of many.  The server's word on a fixed-size frame is checked here,
// and any other size is put back at once.
class SizeKeeper : public QObject, public QAbstractNativeEventFilter {
public:
    using QObject::QObject;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
        auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        if (configure->event != configure->window) return false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<Frame*>(widget);
            if (frame == nullptr || frame->internalWinId() != configure->window) continue;
            const QSize fixed = frame->minimumSize();
            if (fixed != frame->maximumSize() || fixed.isEmpty() || frame->windowHandle() == nullptr) break;
            const QSize native = fixed * frame->windowHandle()->devicePixelRatio();
            if (configure->width == native.width() && configure->height == native.height()) break;
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            const uint32_t size[] = {uint32_t(native.width()), uint32_t(native.height())};
            xcb_configure_window(x11->connection(), configure->window,
                                 XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
            xcb_flush(x11->connection());
            break;
        }
        return false;
    }
};

// Only an X11 window manager's frame counts: it is where the window system
// puts the caption, and an X11 manager tells its size when asked.  Other
// platforms (the offscreen one of the tests) have no frame the user sees.
void Frame::AskDecor() {
    Display* display = X11Display();
    if (display == nullptr) return;
    static bool keeping = false;
    if (!keeping) qApp->installNativeEventFilter(new SizeKeeper(qApp));  // goes with the application
    keeping = true;
    int e[4] = {};  // left, right, top, bottom
    decorUntold_ = !RequestFrameExtents(display, winId(), e);
    if (!decorUntold_) decor_ = QMargins(e[0], e[2], e[1], e[3]);
}

QMargins Frame::Decor() const {
    // Once shown, the toolkit knows the frame from the window system
    // (_NET_FRAME_EXTENTS or the manager's parent window).
    QMargins live = decor_;
    if (QWindow* handle = windowHandle(); handle != nullptr && isVisible() && X11Display() != nullptr) {
        QMargins m = handle->frameMargins();
        if (!m.isNull()) live = m;
    }
    // Its left and top follow the window system, so the rectangle's corner
    // is the frame's.  Its width and height stay as first told: a manager
    // drops its resize handle once the size is fixed, and the procedure has
    // measured its caption and borders by then.
    return QMargins(live.left(), live.top(), decor_.left() + decor_.right() - live.left(),
                    decor_.top() + decor_.bottom() - live.top());
}

void Frame::LayOut() {
    int mh = MenuHeight(width());
    if (menu_ != nullptr) menu_->setGeometry(0, 0, width(), mh);
    view_->setGeometry(0, mh, width(), std::max(0, height() - mh));
}

void Frame::closeEvent(QCloseEvent* event) {
    // The window procedure decides; DefWindowProc destroys the window.
    event->ignore();
    if (hwnd_ != nullptr) WindowSystemClose(hwnd_);
}

// A window system change often comes as a resize and a move in turn; the
// window core looks once both have been taken in.
void Frame::CheckGeometryLater() {
    if (hwnd_ == nullptr || checkQueued_) return;
    checkQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            checkQueued_ = false;
            if (hwnd_ != nullptr) WindowSystemMoved(hwnd_);
        },
        Qt::QueuedConnection);
}

void Frame::keyPressEvent(QKeyEvent* event) {
    // Alt+F4 closes, as on Windows, also where no window manager takes it.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier) && hwnd_ != nullptr) {
        WindowSystemClose(hwnd_);
        return;
    }
    // F10 enters the menu bar and leaves it again, as a tap of Alt does.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier && menu_ != nullptr) {
        TapAlt();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The menu bar knows a tap of Alt by the key's shortcut check and its
// release; it is told the same for F10.  The events carry the modifiers
// from before the key, as the window system's do.
void Frame::TapAlt() {
    QKeyEvent check(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &check);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(this, &release);
}

void Frame::moveEvent(QMoveEvent*) { CheckGeometryLater(); }

void Frame::resizeEvent(QResizeEvent*) {
    LayOut();
    CheckGeometryLater();
}

void Frame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && hwnd_ != nullptr)
        WindowSystemMinimized(hwnd_, (windowState() & Qt::WindowMinimized) != 0);
    QWidget::changeEvent(event);
}

void Frame::showEvent(QShowEvent* event) {
    if (!watching_ && windowHandle() != nullptr) {
        windowHandle()->installEventFilter(this);
        watching_ = true;
    }
    QWidget::showEvent(event);
}

bool Frame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && hwnd_ != nullptr && static_cast<QWindow*>(watched)->isExposed())
        WindowSystemExposed(hwnd_);
    return false;
}

namespace qt {

QRect ToQRect(const Rect& r) { return QRect(r.x, r.y, r.width, r.height); }
Rect FromQRect(const QRect& r) { return Rect{r.x(), r.y(), r.width(), r.height()}; }

// The rectangles the window core works with are the window's, the window
// manager's frame included, as on Windows the caption and border; the
// widget is what lies inside.  The manager is asked for its frame before
// the window is first placed, so the sizes the procedure measures while it
// is created stay true once it is shown.
Frame* CreateFrame(HWND hwnd, DWORD style, MenuBar* menu, std::string_view title) {
    auto* frame = new Frame(hwnd, style, reinterpret_cast<QMenuBar*>(menu));
    frame->setWindowTitle(FromCp932(title));
    frame->AskDecor();
    return frame;
}

void DestroyFrame(Frame* frame) {
    frame->Forget();
    frame->hide();
    frame->deleteLater();
}

// Wayland lets a client neither place its windows nor learn where they are.
// There a frame reports the position it was last given (the default
// position until then), so the position the program stores comes back
// unchanged.
namespace {
bool PositionsUnknown() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

QSize Inner(const Frame* frame, Size outer) {
    QMargins m = frame->Decor();
    return QSize(outer.width - m.left() - m.right(), outer.height - m.top() - m.bottom());
}
}  // namespace

Rect FrameGeometry(Frame* frame) {
    Rect r = FromQRect(frame->geometry().marginsAdded(frame->Decor()));
    if (PositionsUnknown()) {
        r.x = frame->given.x;
        r.y = frame->given.y;
    }
    return r;
}
void SetFrameGeometry(Frame* frame, Rect rect) {
    frame->given = rect.TopLeft();
    if (!frame->isVisible() && frame->DecorUntold()) {
        // An X11 manager that did not tell its frame is asked to put the
        // frame's corner at the place (the toolkit's frame-inclusive move).
        frame->resize(Inner(frame, rect.GetSize()));
        frame->move(rect.x, rect.y);
    } else {
        frame->setGeometry(ToQRect(rect).marginsRemoved(frame->Decor()));
    }
}
void ResizeFrame(Frame* frame, Size size) { frame->resize(Inner(frame, size)); }
void LayOutFrame(Frame* frame) { frame->LayOut(); }

Size ClientSize(Frame* frame, Size size) {
    QSize s = frame->ClientSize(Inner(frame, size));
    return Size{s.width(), s.height()};
}

Point ClientOffset(Frame* frame) {
    QPoint p = frame->ClientOffset() + QPoint(frame->Decor().left(), frame->Decor().top());
    return Point{p.x(), p.y()};
}

// While locked, the window system is told the size is fixed, so a window
// manager offers no border to drag.
void LockFrameSize(Frame* frame, bool locked, Size size) {
    if (locked) {
        frame->setMinimumSize(Inner(frame, size));
        frame->setMaximumSize(Inner(frame, size));
    } else {
        frame->setMinimumSize(0, 0);
        frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

Size FrameMinimumSize(Frame* frame) {
    QMargins m = frame->Decor();
    return Size{frame->minimumWidth() + m.left() + m.right(), frame->minimumHeight() + m.top() + m.bottom()};
}
bool FrameVisible(Frame* frame) { return frame->isVisible(); }

void ShowFrame(Frame* frame, FrameShow how) {
    switch (how) {
        case FrameShow::Hide: frame->hide(); break;
        case FrameShow::Show: frame->show(); break;
        case FrameShow::Minimized: frame->showMinimized(); break;
        case FrameShow::Normal: frame->showNormal(); break;
    }
}

void SetFrameTitle(Frame* frame, std::string_view title) { frame->setWindowTitle(FromCp932(title)); }
void SetFrameIcon(Frame* frame, const IconImage& icon) { frame->setWindowIcon(IconOf(icon)); }
void Present(Frame* frame) { frame->Present(); }

void SetTip(Frame* frame, std::string_view text, int font, Rect rect) {
    if (!text.empty()) QToolTip::setFont(QtFont(font));
    frame->View()->SetTip(FromCp932(text), QRect(rect.x, rect.y, rect.width, rect.height));
}

}  // namespace qt
}  // namespace px
