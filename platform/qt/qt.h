// qt.h - what the sources of the Qt driver share, and what its tests and the
// test driver reach.  The one place where Win16 records meet Qt types.
#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

#include "driver.h"
#include "win16.h"

class QApplication;
class QFileDialog;
class QLocale;
class QMenuBar;
class QTranslator;
class QWidget;

namespace px {

// CP932 <-> Unicode, only at the toolkit boundary (iconv "CP932").  Bytes that
// do not convert become U+FFFD; characters with no CP932 form become '?'.
QString FromCp932(std::string_view bytes);
std::string ToCp932(const QString& text);

// A surface as a Qt image over the same pixels (valid while the surface is).
QImage ImageOf(const Surface& surface);
QImage ImageOf(Surface& surface);

// The widget that shows a window or a dialog box, or nullptr.
QWidget* WidgetOf(HWND hwnd);
QWidget* DialogWidgetOf(HWND hdlg);

// The picture of an icon resource, and of an icon handle (a null icon for
// nullptr or a handle of another kind).
QIcon IconOf(const rc::Icon& icon);
QIcon IconOf(HICON icon);

// The toolkit's own menu bar of a MenuBar.
inline QMenuBar* QtMenuBar(MenuBar* bar) { return reinterpret_cast<QMenuBar*>(bar); }

// The Qt font of a font the driver made.
QFont QtFont(int id);
// Fontconfig: the face to ask Qt for, given the Windows request and the size
// in pixels.  Never a face without kana when the character set is Shift-JIS.
struct Face {
    QString family;
    int weight = FW_NORMAL;  // the face's own weight, 100 to 900
};
Face MatchFace(LPCSTR face, BYTE charSet, BYTE pitchAndFamily, INT weight, bool italic, int pixelSize);

// A menu caption from the resource as the toolkit shows it: the dual
// access-key form "text(\x1E" L "\x1F" kana ")" becomes "text(&L)".
QString MenuText(std::string_view cp932);
// Its kana access key, the text after the byte 0x1F ("" when it has none).
QString MenuKana(std::string_view cp932);

// Loads the toolkit's Japanese texts for the file and colour dialogs; false
// when the system has none (they then stay English).
bool LoadToolkitTexts(QTranslator& texts);
// The locale of everything the toolkit writes for the program.
QLocale JapaneseLocale();
// The one proportional Japanese face of the toolkit's own widgets (menus,
// the file and colour dialogs), at the toolkit's size.
QFont ToolkitFont();
// Once the application exists: Japanese texts, numbers and dates in every
// locale, the widgets' face, and no settings file of the toolkit's own.
void PrepareToolkit(QApplication& app);

// The Qt driver's table, and its entries that the test driver reuses.
const Driver& QtDriver();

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
void SetFrameIcon(Frame* frame, const rc::Icon& icon);
void Present(Frame* frame);
void SetTip(Frame* frame, std::string_view text, int font, Rect rect);
MenuBar* CreateMenuBar(HWND owner, const rc::Menu& menu);
BOOL CheckMenuItem(MenuBar* bar, UINT item, UINT flags);
INT MessageBox(const MessageRequest& request);
std::optional<std::string> OpenFile(const FileRequest& request);
// The file dialog OpenFile runs, set up for the request but not yet shown.
std::unique_ptr<QFileDialog> MakeFileDialog(const FileRequest& request);
std::optional<COLORREF> ChooseColor(ColorRequest& request);
// The custom row of the colour dialog, in the program's order.
void SetCustomColors(const std::array<COLORREF, 16>& custom);
void GetCustomColors(std::array<COLORREF, 16>& custom);
DialogFrame* CreateDialog(HWND hdlg, const DialogLayout& layout);
bool RunDialog(DialogFrame* dialog, int focus);
void EndDialog(DialogFrame* dialog);
void DestroyDialog(DialogFrame* dialog);
// For the test driver: the first focus without running the dialog, whether
// it was ended, and what a user's key, close box or click would do.
void FocusDialog(DialogFrame* dialog, int focus);
bool DialogEnded(DialogFrame* dialog);
void PressInDialog(DialogFrame* dialog, int key);
void CloseDialogBox(DialogFrame* dialog);
void ClickInDialog(DialogFrame* dialog, int id);  // the enabled button of that id
FontMetrics CreateFont(const FontRequest& request);
void DeleteFont(int id);
int TextWidth(int font, std::string_view text);
void DrawText(Surface& surface, const Rect& clip, int font, int x, int y, std::string_view text, COLORREF color);
bool ShowHelp(std::string_view path, std::string_view document);
void CloseHelp();
}  // namespace qt

}  // namespace px
