// Running WINMAIN inside a test, and reading what the window shows.  Kept
// apart from the tests' Shift-JIS sources because Qt's headers are not.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win16.h"

namespace apptest {

// The instance handle the tests run the program with.
HINSTANCE TestInstance();

// Runs WINMAIN with `cmdLine`; once the message loop runs, `script` gets the
// main window, and the window is then closed as the system menu closes it.
INT RunProgram(const char* cmdLine, const std::function<void(HWND)>& script);

// The window's title as UTF-8, and whether the title date item is checked.
std::string TitleUtf8(HWND hWnd);
bool TitleDateChecked(HWND hWnd);
// A pixel of the window's client area as last painted, 0xRRGGBB.
unsigned PixelAt(HWND hWnd, int x, int y);
// Every pixel of the client area as last painted, row by row.
std::vector<unsigned> Picture(HWND hWnd);
// The pointer's tip the window holds, in CP932 ("" for none), and its rectangle.
std::string TipText(HWND hWnd, RECT* rect);

}  // namespace apptest
