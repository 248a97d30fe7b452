// CP932 conversion through iconv, and the ASCII case rules.
#include "text.h"

#include <iconv.h>

#include <cerrno>

namespace px {

// ASCII case folding and iconv-based recoding of byte strings. One conversion loop, Convert,
// replaces what it cannot turn and goes on, and both CP932 helpers are thin calls of it;
// ConvertExactly is the strict counterpart that gives up at the first failure. Each call opens and
// closes its own iconv descriptor, so no conversion state passes between calls.
std::string AsciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

bool SameAsciiName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

// badStep must be at least 1: with 0 a bad sequence would be tried again forever.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view bad, size_t badStep) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, dst - buf);
        if (r == static_cast<size_t>(-1)) {
            // A full buffer is no failure: its bytes are already in out, and iconv has moved src
            // and srcLeft past what it consumed.
            if (errno == E2BIG) continue;
            // EILSEQ or a sequence cut short at the end: skip one unit.
            out.append(bad);
            // Clamped so srcLeft cannot wrap below zero: with badStep 4 and 3 bytes left, the step
            // is 3.
            size_t step = badStep < srcLeft ? badStep : srcLeft;
            src += step;
            srcLeft -= step;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // A stateful target encoding may still owe closing bytes; this call writes them.
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, dst - buf);
    iconv_close(cd);
    return out;
}

std::optional<std::string> ConvertExactly(const char* to, const char* from, std::string_view in) {
    // Succeeds before iconv is asked, so even an unsupported pair gives an empty string here.
    if (in.empty()) return std::string();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string result(in.size() * 2 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = result.data();
    size_t dstLeft = result.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    bool ok = r != static_cast<size_t>(-1) && srcLeft == 0;
    if (ok) ok = iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    result.resize(size_t(dst - result.data()));
    return result;
}

std::string Cp932ToUtf8(std::string_view bytes) { return Convert("UTF-8", "CP932", bytes, "\xEF\xBF\xBD", 1); }

// Steps by byte, so a three-byte character CP932 lacks becomes three question marks.
std::string Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, "?", 1); }

}  // namespace px
