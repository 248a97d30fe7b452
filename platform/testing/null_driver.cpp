// The null driver: no toolkit at all.  Windows have no frame and nothing
// is shown; boxes and dialogs answer from the test interface's queues.  For
// the tests of parts that only reach the screen through a message box.
#include "answers.h"
#include "pxtest_records.h"

namespace {

using namespace px;

Frame* CreateFrame(HWND, DWORD, MenuBar*, std::string_view) { return nullptr; }
void DestroyFrame(Frame*) {}
Rect FrameGeometry(Frame*) { return {}; }
void SetFrameGeometry(Frame*, Rect) {}
void ResizeFrame(Frame*, Size) {}
void LayOutFrame(Frame*) {}
Size ClientSize(Frame*, Size size) { return size; }
Point ClientOffset(Frame*) { return {}; }
void LockFrameSize(Frame*, bool, Size) {}
Size FrameMinimumSize(Frame*) { return {}; }
bool FrameVisible(Frame*) { return false; }
void ShowFrame(Frame*, FrameShow) {}
void SetFrameTitle(Frame*, std::string_view) {}
void SetFrameIcon(Frame*, const rc::Icon&) {}
void Present(Frame*) {}
MenuBar* CreateMenuBar(HWND, const rc::Menu&) { return nullptr; }
BOOL CheckMenuItem(MenuBar*, UINT, UINT) { return -1; }
void Nothing() {}
bool CallSoon(void (*)(HWND), HWND) { return false; }

std::optional<COLORREF> ChooseColor(ColorRequest& request) { return pxtest::answers::NextColor(request); }

INT DialogBox(HINSTANCE, LPCSTR name, const rc::Dialog*, HWND parent, DLGPROC, HWND) {
    pxtest::answers::NoteDialog(name, parent, -1);  // nothing to show it with
    return -1;
}
void EndDialog(HWND, INT) {}

FontMetrics CreateFont(const FontRequest&) { return {}; }
void DeleteFont(int) {}
int TextWidth(int, std::string_view) { return 0; }
void DrawText(Surface&, const Rect&, int, int, int, std::string_view, COLORREF) {}

const Driver kNullDriver = {
    CreateFrame,   DestroyFrame,  FrameGeometry, SetFrameGeometry,          ResizeFrame,
    LayOutFrame,   ClientSize,    ClientOffset,  LockFrameSize,             FrameMinimumSize,
    FrameVisible,  ShowFrame,     SetFrameTitle, SetFrameIcon,              Present,
    CreateMenuBar, CheckMenuItem, Nothing,       Nothing,                   CallSoon,
    Nothing,       pxtest::answers::MessageBox,  pxtest::answers::OpenFile, ChooseColor,
    DialogBox,     EndDialog,     CreateFont,    DeleteFont,                TextWidth,
    DrawText,      pxtest::answers::NoteText,    pxtest::answers::NoteHelp, nullptr,                   nullptr, nullptr,
};

}  // namespace

void pxtest::EnableWithoutToolkit() { px::SetDriver(&kNullDriver); }
