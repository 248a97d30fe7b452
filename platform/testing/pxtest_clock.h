// pxtest_clock.h - the tests' one clock.  The program reads the time only
// through time() (PxSetTime), which test binaries link to the test
// interface: the real clock, or a day a test has set.
#pragma once

#include <ctime>

namespace pxtest {

// From now on time() gives noon, local time, of that day.
void SetToday(int year, int month, int day);
// time() gives the real time again.
void UseRealClock();
// What time() gives now.
time_t Now();

}  // namespace pxtest
