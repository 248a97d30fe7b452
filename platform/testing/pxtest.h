// pxtest.h - the platform's test interface.  Only tests link it; the program
// never carries it.  Its groups: the switch and message boxes, the window
// core (surfaces, paints, text records), the dialogs, the profile files.
#pragma once

#include "pxtest_records.h"
#include "pxtest_dialogs.h"
#include "pxtest_window.h"
