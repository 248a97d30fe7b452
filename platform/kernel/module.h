// module.h - the executable's place, for the parts that look for files beside it.
#pragma once

#include <string>

namespace px {

// The directory of the executable, as file-system bytes ("/" or "." at worst).
std::string ExecutableDir();

}  // namespace px
