// qt_private.h - what the sources of the Qt driver share: the Qt side of a
// window (a top-level widget holding the menu bar and the client view that
// presents the window's surface), the table's entries, and what one source
// asks of another.  Only qt/ and the tests that look inside it include it.
#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "qt.h"
#include "win16.h"

class QApplication;
class QLocale;
class QMenuBar;
typedef struct _XDisplay Display;
struct xcb_connection_t;

namespace px {

class ClientView : public QWidget {
    Q_OBJECT
public:
    ClientView(HWND hwnd, QWidget* parent);
    void SetTip(const QString& text, QRect rect);
    const QString& Tip() const { return tip_; }
    QRect TipRect() const { return tipRect_; }

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowTipAt(QPoint local, QPoint global);
    HWND hwnd_;
    QString tip_;  // shown while the pointer rests in tipRect_
    QRect tipRect_;
};

class Frame : public QWidget {
    Q_OBJECT
public:
    Frame(HWND hwnd, DWORD style, QMenuBar* menu);
    // The client area's size for a frame of `size`.
    QSize ClientSize(QSize size) const;
    QPoint ClientOffset() const;
    // The frame the window manager puts around this widget (none without
    // one): asked before the window is first shown, then followed as the
    // toolkit learns it from the window system.
    void AskDecor();
    bool DecorUntold() const { return decorUntold_; }  // an X11 manager did not answer
    // In the toolkit's units, for sizes, and as the manager told it, in the
    // window system's pixels, for positions (none when untold).
    QMargins Decor() const { return decor_; }
    QMargins Told() const { return told_; }
    // Whether the window has been on screen; until then the window system
    // has not placed it.
    bool Shown() const { return shown_; }
    // On X11, the frame's corner in the window system's pixels: as last
    // placed or learnt, learnt anew from the window system once the toolkit
    // has seen the window move (a manager's animations move only its frame).
    Point Corner();
    void Placed(Point corner);
    void LayOut();
    void Present() { view_->update(); }
    ClientView* View() const { return view_; }
    void Forget() { hwnd_ = nullptr; }  // the window is gone; events go nowhere
    HWND hwnd() const { return hwnd_; }
    // The position last asked for (in the window system's pixels), where the
    // window system tells none: on Wayland, and until the window is shown.
    Point given{CW_USEDEFAULT, CW_USEDEFAULT};

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int MenuHeight(int width) const;
    void CheckGeometryLater();
    void TapAlt();

    HWND hwnd_;
    QMenuBar* menu_;
    ClientView* view_;
    QMargins decor_, told_;
    bool decorUntold_ = false;
    bool shown_ = false;
    bool cornerKnown_ = false;
    Point corner_;
    QPoint cornerAt_;  // the toolkit's position when corner_ was true
    bool watching_ = false;
    bool checkQueued_ = false;
};

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The locale of everything the toolkit writes for the program.
const QLocale& JapaneseLocale();
// The one proportional Japanese face of the toolkit's own widgets (menus,
// the file and colour dialogs), at the toolkit's size.
QFont ToolkitFont();  // toolkit.cpp

// The widget of a dialog box, or nullptr (dialog.cpp).
QWidget* DialogWidgetOf(HWND hdlg);

// The display check and name, the window manager's frame asked about a
// stand-in with the window's hints, where a frame's corner is, an exact
// move in the window system's pixels, the Motif hints of a fixed size and
// the monitors (x11display.cpp).
// The toolkit's X11 connection, as Xlib and as xcb; nullptr on other
// platforms (offscreen, Wayland) and before the application exists.
Display* X11Display();
xcb_connection_t* X11Connection();
bool CanOpenX11Display(const char* name);
std::string X11DisplayName(const char* name);
bool RequestFrameExtents(Display* server, unsigned long window, int extents[4]);
bool X11FrameCorner(Display* d, unsigned long window, int* x, int* y);
bool X11WindowCorner(Display* d, unsigned long window, int* x, int* y);
void X11PlaceWindow(Display* d, unsigned long window, int x, int y, Size size);
void X11SetResizable(Display* d, unsigned long window, bool resizable);
std::vector<Rect> X11Monitors(xcb_connection_t* c);
// Fontconfig's configuration and caches, loaded on a thread of their own
// while Qt starts, and waited for (fonts.cpp).
void PrepareFonts();
void FinishPreparingFonts();
// Signals close the windows through the loop (ending.cpp).
void CatchEndSignals();
void WatchEndRequests(QApplication& app);
void WatchToolkitMessages();  // what the toolkit says it cannot have

// The table's entries.
namespace qt {
Frame* CreateFrame(HWND hwnd, DWORD style, MenuBar* menu, std::string_view title);
void DestroyFrame(Frame* frame);
Rect FrameGeometry(Frame* frame);
void SetFrameGeometry(Frame* frame, Rect rect);
void ResizeFrame(Frame* frame, Size size);
void LayOutFrame(Frame* frame);
Size ClientSize(Frame* frame, Size frameSize);
Point ClientOffset(Frame* frame);
void LockFrameSize(Frame* frame, bool locked, Size size);
Size FrameMinimumSize(Frame* frame);
bool FrameVisible(Frame* frame);
void ShowFrame(Frame* frame, FrameShow how);
void SetFrameTitle(Frame* frame, std::string_view title);
void SetFrameIcon(Frame* frame, const IconImage& icon);
void Present(Frame* frame);
void SetTip(Frame* frame, std::string_view text, int font, Rect rect);
MenuBar* CreateMenuBar(HWND owner, const rc::Menu& menu);
BOOL CheckMenuItem(MenuBar* bar, UINT item, UINT flags);
INT MessageBox(const MessageRequest& request);
std::optional<std::string> OpenFile(const FileRequest& request);
std::optional<COLORREF> ChooseColor(ColorRequest& request);
DialogFrame* CreateDialog(HWND hdlg, const DialogLayout& layout);
bool RunDialog(DialogFrame* dialog, int focus);
void EndDialog(DialogFrame* dialog);
void DestroyDialog(DialogFrame* dialog);
FontMetrics CreateFont(const FontRequest& request);
void DeleteFont(int id);
int TextWidth(int font, std::string_view text);
void DrawText(Surface& surface, const Rect& clip, int font, int x, int y, std::string_view text, COLORREF color);
bool ShowHelp(std::string_view path, std::string_view document);
void CloseHelp();
}  // namespace qt

}  // namespace px
