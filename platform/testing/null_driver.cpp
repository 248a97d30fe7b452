// The null driver: no toolkit at all.  Windows have no frame and nothing
// is shown; boxes and dialogs answer from the test interface's queues.  For
// the tests of parts that only reach the screen through a message box.
#include "answers.h"
#include "pxtest_records.h"

namespace {

using namespace px;

std::optional<COLORREF> ChooseColor(ColorRequest& request) { return pxtest::answers::NextColor(request); }

INT DialogBox(HINSTANCE, LPCSTR name, const rc::Dialog*, HWND parent, DLGPROC, HWND) {
    pxtest::answers::NoteDialog(name, parent, -1);  // nothing to show it with
    return -1;
}

// Everything else is the defaults': no frames, no menu bars, no glyphs.
const Driver kNullDriver = {
    .messageBox = pxtest::answers::MessageBox,
    .openFile = pxtest::answers::OpenFile,
    .chooseColor = ChooseColor,
    .dialogBox = DialogBox,
    .noteText = pxtest::answers::NoteText,
    .noteHelp = pxtest::answers::NoteHelp,
};

}  // namespace

void pxtest::EnableWithoutToolkit() { px::SetDriver(&kNullDriver); }
