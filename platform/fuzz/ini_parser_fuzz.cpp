// The profile file format on arbitrary bytes: parsing gives the bytes back
// unchanged, every listed name can be looked up, and a value just set reads
// back, also after the edited file is parsed again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "inifile.h"

namespace {
void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    px::ini::File file(bytes);
    Check(file.Bytes() == bytes);

    const auto sections = file.Sections();
    for (std::string_view section : sections) {
        for (std::string_view key : file.Keys(section)) Check(file.Value(section, key).has_value());
    }

    // Replace in place (or add) in the first section of the file or, for
    // every other input, in a fixed one: one edit and one parse of the result
    // per input is what keeps the fuzzer fast.
    std::string section = "Window";
    if (!sections.empty() && size % 2 == 0) section = sections.front();
    if (!section.empty() && section.find_first_of("]\r\n") == section.npos) {
        file.Set(section, "X", "-8");
        Check(file.Value(section, "X") == "-8");
        px::ini::File again(file.Bytes());
        Check(again.Value(section, "X") == "-8");
    }
    // Deleting must not break anything either.
    file.EraseKey("Window", "X");
    file.EraseSection("Window");
    return 0;
}
