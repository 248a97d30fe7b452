// CP932 conversion at the toolkit boundary, through iconv.
#include <iconv.h>

#include <QList>

#include <cerrno>
#include <string>

#include "internal.h"

namespace px {
namespace {

// Converts as much as iconv can, replacing what it cannot with `bad`.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view bad,
                    size_t badStep) {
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
            if (errno == E2BIG) continue;
            // EILSEQ or a sequence cut short at the end: skip one unit.
            out.append(bad);
            size_t step = badStep < srcLeft ? badStep : srcLeft;
            src += step;
            srcLeft -= step;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, dst - buf);
    iconv_close(cd);
    return out;
}

}  // namespace

QString FromCp932(std::string_view bytes) {
    return QString::fromUtf8(Convert("UTF-8", "CP932", bytes, "\xEF\xBF\xBD", 1));
}

std::string ToCp932(const QString& text) {
    // One UTF-32 unit at a time is simplest to skip on failure.
    QList<uint> ucs = text.toUcs4();
    std::string in(reinterpret_cast<const char*>(ucs.constData()), ucs.size() * sizeof(uint));
    return Convert("CP932", "UTF-32LE", in, "?", 4);
}

}  // namespace px
