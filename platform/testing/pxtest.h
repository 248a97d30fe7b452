// pxtest.h - the platform's test interface.  Only tests use it; the program
// never needs it.  In test mode every modal piece of UI answers from a queue
// (or with its default answer) at once and records what it was shown with,
// so a test can never hang on a dialog.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "win16.h"

namespace pxtest {

// Switch test mode on (the shared test main does this for every test).
void Enable();
bool Enabled();

// ---- MessageBox ----------------------------------------------------------
struct MessageBoxCall {
    HWND owner;
    std::string text;     // CP932 bytes as the program passed them
    std::string caption;  // CP932 bytes
    UINT style;
};
// Every box shown so far, oldest first.
std::vector<MessageBoxCall>& MessageBoxCalls();
// Answers for the next boxes, oldest first; an empty queue answers IDOK.
std::deque<INT>& MessageBoxAnswers();

}  // namespace pxtest

// The other groups of the test interface live beside their parts.
#include "pxtest_window.h"
#include "pxtest_dialogs.h"
