// The records and answer queues of the test interface, the entries both test
// drivers share, and the listener that fills the records.
#include "answers.h"

#include "listener.h"

#include <cstdio>

#include "pxtest_records.h"
#include "pxtest_dialogs.h"

namespace pxtest {

// Every record list and answer queue here is a function-local static handed out by reference: it
// is built on first use, and tests and driver entries work on the same object. A test queues
// answers beforehand and reads the calls afterwards.
std::vector<MessageBoxCall>& MessageBoxCalls() {
    static std::vector<MessageBoxCall> calls;
    return calls;
}
std::deque<INT>& MessageBoxAnswers() {
    static std::deque<INT> answers;
    return answers;
}
std::vector<FileDialogCall>& FileDialogCalls() {
    static std::vector<FileDialogCall> calls;
    return calls;
}
std::deque<std::optional<std::string>>& FileDialogAnswers() {
    static std::deque<std::optional<std::string>> answers;
    return answers;
}
std::vector<ColorDialogCall>& ColorDialogCalls() {
    static std::vector<ColorDialogCall> calls;
    return calls;
}
std::deque<std::optional<COLORREF>>& ColorDialogAnswers() {
    static std::deque<std::optional<COLORREF>> answers;
    return answers;
}
std::vector<DialogBoxCall>& DialogBoxCalls() {
    static std::vector<DialogBoxCall> calls;
    return calls;
}
std::deque<std::vector<DialogStep>>& DialogBoxScripts() {
    static std::deque<std::vector<DialogStep>> scripts;
    return scripts;
}
std::vector<HelpCall>& HelpCalls() {
    static std::vector<HelpCall> calls;
    return calls;
}
std::vector<TextCall>& TextCalls() {
    static std::vector<TextCall> calls;
    return calls;
}

// Empties the containers but leaves the driver and listener installed. Answers go too, so one left
// over cannot reach the next test. A new record or queue has to be added here.
void Reset() {
    MessageBoxCalls().clear();
    MessageBoxAnswers().clear();
    FileDialogCalls().clear();
    FileDialogAnswers().clear();
    ColorDialogCalls().clear();
    ColorDialogAnswers().clear();
    DialogBoxCalls().clear();
    DialogBoxScripts().clear();
    HelpCalls().clear();
    TextCalls().clear();
}

namespace {

// An empty queue and a queued nullopt both come back as nullopt, but only the latter uses up an
// entry: {nullopt, "a"} gives a cancel, then "a", then cancels from there on.
template <class T>
std::optional<T> NextAnswer(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<T> a = std::move(answers.front());
    answers.pop_front();
    return a;
}

std::string TemplateName(LPCSTR name) {
    if (name == nullptr) return "";
    // A value below 0x10000 is a resource number carried in the pointer, so it must not be read as
    // a string; 12 becomes "#12". The longest, "#65535", takes seven bytes with its NUL.
    if (reinterpret_cast<uintptr_t>(name) < 0x10000) {
        char number[8];
        std::snprintf(number, sizeof number, "#%u", unsigned(reinterpret_cast<uintptr_t>(name)));
        return number;
    }
    return name;
}

}  // namespace

namespace answers {

// Takes only the answer; the call is recorded by the listener's messageBox entry, which gets the
// style as the program passed it.
INT MessageBox(const px::MessageRequest&) {
    auto& queue = MessageBoxAnswers();
    if (queue.empty()) return IDOK;
    INT answer = queue.front();
    queue.pop_front();
    return answer;
}

// Records before taking the answer, so a cancelled dialog is listed too.
std::optional<std::string> OpenFile(const px::FileRequest& r) {
    FileDialogCalls().push_back({r.owner, r.title, r.rawFilter, r.filterIndex, r.initialName, r.flags});
    return NextAnswer(FileDialogAnswers());
}

// The record holds its own copy of the custom colours, as they were on entry.
std::optional<COLORREF> NextColor(const px::ColorRequest& r) {
    ColorDialogCalls().push_back({r.owner, r.initial, r.flags, r.custom});
    return NextAnswer(ColorDialogAnswers());
}

// The listener is static because SetListener is given its address, which must stay valid after
// this returns.
void Listen() {
    static const px::Listener listener = {
        .text =
            [](const px::TextNote& n) {
                TextCalls().push_back(
                    {n.drawText, n.x, n.y, n.rect, n.format, std::string(n.text), n.color, n.fontHeight});
            },
        .help = [](HWND owner, std::string_view file, UINT command,
                   DWORD data) { HelpCalls().push_back({owner, std::string(file), command, data}); },
        .messageBox =
            [](HWND owner, std::string_view text, std::string_view caption, UINT type) {
                // The views are copied into strings because the record outlives the call.
                MessageBoxCalls().push_back({owner, std::string(text), std::string(caption), type});
            },
        .dialog = [](LPCSTR name, HWND parent,
                     INT result) { DialogBoxCalls().push_back({TemplateName(name), parent, result}); },
    };
    px::SetListener(&listener);
}

}  // namespace answers
}  // namespace pxtest
