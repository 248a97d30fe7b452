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
#include <QScreen>
#include <QWindow>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "qt_private.h"

namespace px {

ClientView::ClientView(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // A click in the client area takes the keyboard from the menu bar, so
    // the bar leaves its keyboard mode as on Windows.
    setFocusPolicy(Qt::ClickFocus);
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
    ShowTipAt(help->pos(), help->globalPos());
    return true;
}

// The tip where the pointer is, or none.
void ClientView::ShowTipAt(QPoint local, QPoint global) {
    if (!tip_.isEmpty() && tipRect_.contains(local))
        QToolTip::showText(global, tip_, this, tipRect_);
    else
        QToolTip::hideText();
}

void ClientView::SetTip(const QString& text, QRect rect) {
    const bool changed = text != tip_ || rect != tipRect_;
    tip_ = text;
    tipRect_ = rect;
    if (!changed || !QToolTip::isVisible()) return;
    // A tip on screen follows at once: the new text, or none.
    ShowTipAt(mapFromGlobal(QCursor::pos()), QCursor::pos());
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
QNativeInterface::QX11Application* X11() {
    return qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}
}  // namespace
Display* X11Display() { return X11() != nullptr ? X11()->display() : nullptr; }
xcb_connection_t* X11Connection() { return X11() != nullptr ? X11()->connection() : nullptr; }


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
            const uint32_t size[] = {uint32_t(native.width()), uint32_t(native.height())};
            xcb_configure_window(X11Connection(), configure->window,
                                 XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
            xcb_flush(X11Connection());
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
    if (decorUntold_) return;
    // The manager tells its frame in the window system's pixels.  Sizes are
    // kept in the toolkit's units, so on a scaled screen the caption counts
    // as the toolkit's scale makes it.  They stay as first told: a manager
    // drops its resize handle once the size is fixed, and the procedure has
    // measured its caption and borders by then.
    told_ = QMargins(e[0], e[2], e[1], e[3]);
    const qreal r = devicePixelRatioF();
    decor_ = QMargins(qRound(e[0] / r), qRound(e[2] / r), qRound(e[1] / r), qRound(e[3] / r));
}

Point Frame::Corner() {
    Display* display = X11Display();
    int x = 0, y = 0;
    if (display != nullptr && (!cornerKnown_ || geometry().topLeft() != cornerAt_) &&
        X11FrameCorner(display, winId(), &x, &y))
        Placed(Point{x, y});
    return cornerKnown_ ? corner_ : given;
}

void Frame::Placed(Point corner) {
    corner_ = corner;
    cornerKnown_ = true;
    cornerAt_ = geometry().topLeft();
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
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
        shown_ = true;  // placed by the window system now
        if (hwnd_ != nullptr) WindowSystemExposed(hwnd_);
    }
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
//
// On X11 positions are the window system's own pixels at every scale, so
// a stored position means the same place whatever the toolkit's scale, and
// comes back exactly: the toolkit, which places windows in its scaled
// units, is followed by an exact move of our own.  Until the window has
// been on screen it is where it was last put (the default position
// until then), not where the window system keeps an unmapped window.
namespace {
bool PositionsUnknown() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

QSize Inner(const Frame* frame, Size outer) {
    QMargins m = frame->Decor();
    return QSize(outer.width - m.left() - m.right(), outer.height - m.top() - m.bottom());
}

bool Placed(Point p) { return p.x != CW_USEDEFAULT; }

// A screen's corner is the same in the toolkit's units and in pixels; its
// size is scaled.
QRect NativeRect(const QScreen* screen) {
    const QRect g = screen->geometry();
    const qreal r = screen->devicePixelRatio();
    return QRect(g.topLeft(), QSize(qRound(g.width() * r), qRound(g.height() * r)));
}

QPoint ToLogical(Point native) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens())
        if (NativeRect(s).contains(native.x, native.y)) screen = s;
    if (screen == nullptr) return QPoint(native.x, native.y);
    const QPoint origin = screen->geometry().topLeft();
    const qreal r = screen->devicePixelRatio();
    return origin + QPoint(qRound((native.x - origin.x()) / r), qRound((native.y - origin.y()) / r));
}

// The window's own corner that puts its frame's corner at `corner`: as the
// manager frames it now once it has been on screen, else as it told.
Point ClientCorner(Frame* frame, Display* d, Point corner) {
    int fx = 0, fy = 0, cx = 0, cy = 0;
    if (frame->Shown() && X11FrameCorner(d, frame->winId(), &fx, &fy) && X11WindowCorner(d, frame->winId(), &cx, &cy))
        return Point{corner.x + cx - fx, corner.y + cy - fy};
    return Point{corner.x + frame->Told().left(), corner.y + frame->Told().top()};
}

// The window's own size in pixels.
Size NativeSize(Frame* frame, QSize inner) {
    const qreal r = frame->devicePixelRatioF();
    return Size{qRound(inner.width() * r), qRound(inner.height() * r)};
}

// Puts the frame's corner at the position last given.
void PlaceOnX11(Frame* frame, Display* d, QSize inner) {
    const Point corner = frame->given;
    const Size size = NativeSize(frame, inner);
    if (!frame->Shown() && frame->DecorUntold()) {
        // An X11 manager that did not tell its frame is asked to put the
        // frame's corner at the place (the toolkit's frame-inclusive move).
        frame->resize(inner);
        frame->move(ToLogical(corner));
        X11PlaceWindow(d, frame->winId(), corner.x, corner.y, size);
    } else {
        const Point client = ClientCorner(frame, d, corner);
        frame->setGeometry(QRect(ToLogical(client), inner));
        X11PlaceWindow(d, frame->winId(), client.x, client.y, size);
    }
    frame->Placed(corner);
}

// The frame's outer size in pixels with the manager's frame `m`.
Size NativeOuter(Frame* frame, QMargins m) {
    const Size inner = NativeSize(frame, frame->size());
    return Size{inner.width + m.left() + m.right(), inner.height + m.top() + m.bottom()};
}

// At its first showing, a window whose frame would not lie wholly on one
// monitor (one unplugged since the position was stored, a smaller screen)
// is moved the least distance that puts all of it on the monitor it
// overlaps most, the primary one when it overlaps none.  Monitors left of
// or above the primary one are as good as any.
Point OnOneMonitor(Rect frame, const std::vector<Rect>& monitors) {
    if (monitors.empty()) return frame.TopLeft();
    const Rect* best = &monitors.front();
    long long most = 0;
    for (const Rect& m : monitors) {
        const Rect common = frame & m;
        if (common == frame) return frame.TopLeft();
        const long long area = common.IsEmpty() ? 0 : (long long)common.width * common.height;
        if (area > most) {
            most = area;
            best = &m;
        }
    }
    // Too wide or too tall for it: the caption's corner stays on it.
    auto fit = [](int at, int size, int from, int extent) {
        return std::max(from, std::min(at, from + extent - size));
    };
    return Point{fit(frame.x, frame.width, best->x, best->width), fit(frame.y, frame.height, best->y, best->height)};
}
}  // namespace

Rect FrameGeometry(Frame* frame) {
    Rect r = FromQRect(frame->geometry().marginsAdded(frame->Decor()));
    if (PositionsUnknown()) {
        r.x = frame->given.x;
        r.y = frame->given.y;
    } else if (X11Display() != nullptr) {
        const Point corner = frame->Shown() ? frame->Corner() : frame->given;
        r.x = corner.x;
        r.y = corner.y;
    }
    return r;
}
void SetFrameGeometry(Frame* frame, Rect rect) {
    frame->given = rect.TopLeft();
    if (Display* d = X11Display())
        PlaceOnX11(frame, d, Inner(frame, rect.GetSize()));
    else
        frame->setGeometry(ToQRect(rect).marginsRemoved(frame->Decor()));
}
void ResizeFrame(Frame* frame, Size size) {
    Display* d = X11Display();
    const bool keep = d != nullptr && frame->isVisible();
    if (keep && frame->Shown()) frame->given = frame->Corner();
    frame->resize(Inner(frame, size));
    // The toolkit sends its own, scaled idea of the position with the size.
    if (keep && Placed(frame->given)) PlaceOnX11(frame, d, frame->size());
}
void LayOutFrame(Frame* frame) { frame->LayOut(); }

Size ClientSize(Frame* frame, Size size) {
    QSize s = frame->ClientSize(Inner(frame, size));
    return Size{s.width(), s.height()};
}

// In the window system's pixels, as positions are.
Point ClientOffset(Frame* frame) {
    if (X11Display() == nullptr) {
        QPoint p = frame->ClientOffset() + QPoint(frame->Decor().left(), frame->Decor().top());
        return Point{p.x(), p.y()};
    }
    const int menu = qRound(frame->ClientOffset().y() * frame->devicePixelRatioF());
    return Point{frame->Told().left(), frame->Told().top() + menu};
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
    if (Display* d = X11Display()) X11SetResizable(d, frame->winId(), !locked);
}

Size FrameMinimumSize(Frame* frame) {
    QMargins m = frame->Decor();
    return Size{frame->minimumWidth() + m.left() + m.right(), frame->minimumHeight() + m.top() + m.bottom()};
}
bool FrameVisible(Frame* frame) { return frame->isVisible(); }

void ShowFrame(Frame* frame, FrameShow how) {
    Display* d = X11Display();
    const bool first = d != nullptr && !frame->Shown() && !frame->isVisible() && how != FrameShow::Hide &&
                       Placed(frame->given);
    if (first) {
        const std::vector<Rect> monitors = X11Monitors(X11Connection());
        auto onOne = [&](Size outer) {
            return OnOneMonitor(Rect{frame->given.x, frame->given.y, outer.width, outer.height}, monitors);
        };
        Point at = onOne(NativeOuter(frame, frame->Told()));
        // The frame as the manager draws it with the hints as they are
        // now: a fixed size has no resize handle.
        int e[4] = {};  // left, right, top, bottom
        if (at != frame->given && RequestFrameExtents(d, frame->winId(), e))
            at = onOne(NativeOuter(frame, QMargins(e[0], e[2], e[1], e[3])));
        frame->given = at;
        PlaceOnX11(frame, d, frame->size());
    }
    switch (how) {
        case FrameShow::Hide: frame->hide(); break;
        case FrameShow::Show: frame->show(); break;
        case FrameShow::Minimized: frame->showMinimized(); break;
        case FrameShow::Normal: frame->showNormal(); break;
    }
    // Showing sends the toolkit's scaled position once more.
    if (first) PlaceOnX11(frame, d, frame->size());
}

void SetFrameTitle(Frame* frame, std::string_view title) { frame->setWindowTitle(FromCp932(title)); }
void SetFrameIcon(Frame* frame, const IconImage& icon) { frame->setWindowIcon(IconOf(icon)); }
void Present(Frame* frame) { frame->Present(); }

// Comes with every pointer move over a day: setting the tip's font makes
// the toolkit visit every widget, so it is set only when it changes.
void SetTip(Frame* frame, std::string_view text, int font, Rect rect) {
    if (!text.empty()) {
        const QFont face = QtFont(font);
        if (QToolTip::font() != face) QToolTip::setFont(face);
    }
    frame->View()->SetTip(FromCp932(text), ToQRect(rect));
}

}  // namespace qt
}  // namespace px
