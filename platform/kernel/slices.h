// slices.h - what the rest of the platform tells the sliced file reading.
#pragma once

namespace px {

// Every reading under way, and every one started later, ends at its next
// block.  Safe to call from a signal handler.
void EndReadings() noexcept;

}  // namespace px
