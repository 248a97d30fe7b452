// module.h - the executable's place, for the parts that look for files beside it.
#pragma once

#include <string>

namespace px {

// The executable's whole path, however long, as GetModuleFileName gives it
// ("" when it cannot be told).
std::string ExecutablePath();

// The directory of the executable, as file-system bytes ("/" or "." at worst).
std::string ExecutableDir();

}  // namespace px
