// text.h - byte-string helpers the platform shares: the ASCII case rules of
// Windows names and the CP932 conversion (iconv "CP932").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace px {

// Names of sections, keys, classes and resources ignore the case of ASCII
// letters only; CP932 bytes are left as they are.
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
std::string AsciiUpper(std::string_view s);
bool SameAsciiName(std::string_view a, std::string_view b);

// A CP932 lead byte: the byte after it belongs to the same character.
constexpr bool IsLeadByte(char c) {
    auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Converts as much as iconv can, putting `bad` for each unit of `badStep`
// bytes it cannot; the input comes back unchanged when iconv has no such pair.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view bad, size_t badStep);
// All or nothing: nullopt when any of `in` does not convert.
std::optional<std::string> ConvertExactly(const char* to, const char* from, std::string_view in);

// CP932 bytes to UTF-8; bytes that do not convert become U+FFFD.
std::string Cp932ToUtf8(std::string_view bytes);
// UTF-8 to CP932 for the platform's own texts (which all convert).
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace px
