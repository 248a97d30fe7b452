// The null driver: no toolkit at all.  Windows have no frame and nothing
// is shown; message, file and colour boxes answer from the test interface's
// queues, and dialog boxes fail to open.  For
// the tests of parts that only reach the screen through a message box.
#include "answers.h"
#include "pxtest_records.h"

namespace {

using namespace px;

std::optional<COLORREF> ChooseColor(ColorRequest& request) { return pxtest::answers::NextColor(request); }

// Everything else is the defaults': no frames, no menu bars, no glyphs.
const Driver kNullDriver = {
    .messageBox = pxtest::answers::MessageBox,
    .openFile = pxtest::answers::OpenFile,
    .chooseColor = ChooseColor,
};

}  // namespace

void pxtest::EnableWithoutToolkit() {
    px::SetDriver(&kNullDriver);
    pxtest::answers::Listen();
}
