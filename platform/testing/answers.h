// answers.h - the test drivers' shared entries: modal boxes and dialogs that
// record what they were shown with and answer from the queues at once.
#pragma once

#include "driver.h"

namespace pxtest::answers {

INT MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);
std::optional<std::string> OpenFile(const px::FileRequest& request);
// Records the call; the answer to give, or nullopt to cancel.
std::optional<COLORREF> NextColor(const px::ColorRequest& request);
void NoteText(const px::TextNote& note);
void NoteHelp(HWND owner, std::string_view file, UINT command, DWORD data);
// Records a DialogBox call and its result.
void NoteDialog(LPCSTR name, HWND parent, INT result);

}  // namespace pxtest::answers
