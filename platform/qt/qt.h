// qt.h - the Qt driver as the test driver, the tests and the benchmarks see
// it: its table, the CP932 and picture conversions, the widgets of windows,
// fonts and menus.  What only its own sources share is in qt_private.h.
#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "driver.h"
#include "win16.h"

class QApplication;
class QFileDialog;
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

// An icon's pictures as a Qt icon, made once for each.
QIcon IconOf(const IconImage& icon);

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
// Once the application exists: Japanese texts, numbers and dates in every
// locale, the widgets' face, and no settings file of the toolkit's own.
void PrepareToolkit(QApplication& app);

// The Qt driver's table, and what the test driver does with it.
const Driver& QtDriver();

namespace qt {
// The file dialog OpenFile runs, set up for the request but not yet shown.
std::unique_ptr<QFileDialog> MakeFileDialog(const FileRequest& request);
// The custom row of the colour dialog, in the program's order.
void SetCustomColors(const std::array<COLORREF, 16>& custom);
void GetCustomColors(std::array<COLORREF, 16>& custom);
// For the test driver: the first focus without running the dialog, whether
// it was ended, and what a user's key, close box or click would do.
void FocusDialog(DialogFrame* dialog, int focus);
bool DialogEnded(DialogFrame* dialog);
void PressInDialog(DialogFrame* dialog, int key);
void CloseDialogBox(DialogFrame* dialog);
void ClickInDialog(DialogFrame* dialog, int id);  // the enabled button of that id
}  // namespace qt

}  // namespace px
