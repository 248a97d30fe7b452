// slices.h - what the rest of the platform tells the sliced file reading.
#pragma once

namespace px {

// Every reading under way, and every one started later, ends at its next
// block.  Safe to call from a signal handler.
void EndReadings() noexcept;

// Called on the thread that started a reading once it has taken a third of a
// second (true) and when that reading ends (false).
typedef void (*BusyProc)(bool fBusy);
void SetReadingBusyProc(BusyProc pfn);

}  // namespace px
