// pxtest_dialogs.h - test interface of the dialogs: answers for the file,
// colour and dialog boxes, and what each was opened with.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "win16.h"

namespace pxtest {

// ---- GetOpenFileName ---------------------------------------------------------
struct FileDialogCall {
    HWND owner;
    std::string title;        // CP932
    std::string filter;       // the raw filter list, NULs included, up to the final double NUL
    DWORD filterIndex;
    std::string initialName;  // what the file buffer held
    DWORD flags;
};
std::vector<FileDialogCall>& FileDialogCalls();
// A path (file-system bytes) to choose, or nullopt to cancel; an empty queue cancels.
std::deque<std::optional<std::string>>& FileDialogAnswers();

// ---- ChooseColor ---------------------------------------------------------------
struct ColorDialogCall {
    HWND owner;
    COLORREF initial;
    DWORD flags;
    std::array<COLORREF, 16> custom;
};
std::vector<ColorDialogCall>& ColorDialogCalls();
// A colour to choose, or nullopt to cancel; an empty queue cancels.
std::deque<std::optional<COLORREF>>& ColorDialogAnswers();

// ---- DialogBox -------------------------------------------------------------------
struct DialogBoxCall {
    std::string templateName;
    HWND parent;
    INT result;  // what DialogBox returned (-1 when the script ran out first)
};
std::vector<DialogBoxCall>& DialogBoxCalls();
enum class DialogAction { Enter, Escape, Close, Click };
struct DialogStep {
    DialogAction action;
    INT id;  // the button for Click
};
// One script per DialogBox call, oldest first.  An empty queue presses Enter.
// A dialog still open when its script runs out returns -1.
std::deque<std::vector<DialogStep>>& DialogBoxScripts();

// ---- WinHelp ---------------------------------------------------------------------
struct HelpCall {
    HWND owner;
    std::string file;
    UINT command;
    DWORD data;
};
std::vector<HelpCall>& HelpCalls();

}  // namespace pxtest
