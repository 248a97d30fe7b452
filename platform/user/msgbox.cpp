// MessageBox as a real Qt message box; in test mode it is answered from the
// test interface and recorded instead.
#include <QMessageBox>
#include <QWidget>

#include "internal.h"
#include "pxtest.h"

namespace pxtest {
namespace {
bool enabled = false;
}
void Enable() { enabled = true; }
bool Enabled() { return enabled; }

std::vector<MessageBoxCall>& MessageBoxCalls() {
    static std::vector<MessageBoxCall> calls;
    return calls;
}
std::deque<INT>& MessageBoxAnswers() {
    static std::deque<INT> answers;
    return answers;
}
}  // namespace pxtest

INT MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    const char* text = lpText ? lpText : "";
    // A NULL caption means "Error" on Windows.
    const char* caption = lpCaption ? lpCaption : "Error";
    if (pxtest::Enabled()) {
        pxtest::MessageBoxCalls().push_back({hWnd, text, caption, uType});
        auto& answers = pxtest::MessageBoxAnswers();
        if (answers.empty()) return IDOK;
        INT answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QMessageBox box(px::WidgetOf(hWnd));
    box.setWindowTitle(px::FromCp932(caption));
    box.setText(px::FromCp932(text));
    switch (uType & 0xF0) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    switch (uType & 0x0F) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDOK;
    }
}
