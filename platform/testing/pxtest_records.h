// pxtest_records.h - the parts of the test interface that need no toolkit:
// the switch, message boxes and the record of text calls.  In test mode every modal piece of UI answers from
// a queue (or with its default answer) at once and records what it was shown
// with, so a test can never hang on a dialog.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "win16.h"

namespace pxtest {

// Switch test mode on: the scripted driver over Qt offscreen (the shared
// test main does this), or the null driver for tests without a toolkit.
void Enable();
void EnableWithoutToolkit();
// The program's own Qt driver instead, as its main() installs it with the
// toolkit's Japanese texts: nothing answered, nothing recorded (for the
// benchmarks, which measure what the shipped program does).
void UseProgramDriver();
// Empties every record and answer queue (between tests).
void Reset();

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

// ---- text ------------------------------------------------------------------
// Every TextOut and DrawText since the last reset, oldest first.
struct TextCall {
    bool drawText;     // false for TextOut
    INT x, y;          // TextOut position
    RECT rect;         // DrawText rectangle
    UINT format;       // DrawText format
    std::string text;  // CP932 bytes, exactly the count passed
    COLORREF color;    // text colour at the time
    INT fontHeight;    // height of the selected font (0 for the system font)
};
std::vector<TextCall>& TextCalls();

}  // namespace pxtest
