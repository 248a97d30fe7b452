// The driver in use.
#include "driver.h"

#include <cstdio>
#include <cstdlib>

namespace px {
namespace {
const Driver* current = nullptr;
}

const Driver& Drv() {
    if (current == nullptr) {
        // A build that never set a driver is a mistake in its main.
        std::fprintf(stderr, "paxmora: no toolkit driver\n");
        std::abort();
    }
    return *current;
}

void SetDriver(const Driver* driver) { current = driver; }

}  // namespace px
