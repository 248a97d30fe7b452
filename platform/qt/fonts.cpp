// The fonts of the Qt driver: a face chosen through fontconfig, with the
// program's own aliases (fonts/paxmora-fonts.conf, built in) added to the
// configuration we share with Qt; realised at the size Windows would give
// it; and one line of glyphs drawn on a surface.
#include <fontconfig/fontconfig.h>

#include <malloc.h>

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "qt_private.h"

namespace px {

extern const char kFontsConf[];  // fonts_conf.cpp, made from paxmora-fonts.conf

namespace {

// fontconfig reads its configuration and every font cache once per process,
// some 10 ms, and a first match pages in the caches: done on a thread of its
// own while Qt connects to the display.  Both only read what fontconfig
// shares, and fontconfig lets the first of two loads win.
std::jthread& Preparation() {
    static std::jthread preparation;
    return preparation;
}

void Prepare() {
    FcConfig* config = FcConfigReference(nullptr);
    if (config == nullptr) return;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result)) FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
}

// The aliases go into the configuration Qt has loaded (or loads, if we come
// first): a second configuration of our own parsed every system file and read
// every font cache again on the way to the first window.  They only name
// faces Qt itself never asks for.
FcConfig* Config() {
    static FcConfig* config = [] {
        FinishPreparingFonts();  // the aliases change the configuration it reads
        FcConfig* c = FcConfigReference(nullptr);
        if (c != nullptr && !FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(kFontsConf), FcTrue))
            std::fprintf(stderr, "paxmora: the built-in font aliases did not load\n");
        return c;
    }();
    return config;
}

bool HasKana(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
    // Hiragana, katakana and the full-width digit one the program draws.
    for (FcChar32 c : {0x3042u, 0x30A2u, 0xFF11u})
        if (!FcCharSetHasChar(chars, c)) return false;
    return true;
}

Face FaceOf(FcPattern* font) {
    Face f;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
        f.family = QString::fromUtf8(reinterpret_cast<const char*>(family));
    int weight = 0;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch) f.weight = FcWeightToOpenType(weight);
    return f;
}

const char* GenericFamily(BYTE pitchAndFamily) {
    switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN: return "serif";
        case FF_SWISS: return "sans-serif";
        case FF_MODERN: return "monospace";
        default: return nullptr;
    }
}

Face Match(const std::string& face, BYTE charSet, BYTE pitchAndFamily, INT weight, bool italic, int pixelSize) {
    FcConfig* config = Config();
    if (config == nullptr) return {};
    const bool japanese = charSet == SHIFTJIS_CHARSET;
    FcPattern* pattern = FcPatternCreate();
    if (!face.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // The face name leads; the family kind, the pitch and the weight decide
    // among what is left.
    if (const char* generic = GenericFamily(pitchAndFamily))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    if (japanese) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    if ((pitchAndFamily & 0x03) == FIXED_PITCH) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Small sizes have faces of their own (fonts/paxmora-fonts.conf).
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    Face chosen;
    FcResult result;
    FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    if (fonts != nullptr) {
        for (int i = 0; i < fonts->nfont && chosen.family.isEmpty(); i++)
            if (!japanese || HasKana(fonts->fonts[i])) chosen = FaceOf(fonts->fonts[i]);
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
    if (chosen.family.isEmpty() && japanese) {
        static bool told = false;
        if (!told) std::fprintf(stderr, "paxmora: no Japanese font found (the IPA mincho font is needed)\n");
        told = true;
    }
    return chosen;
}

}  // namespace

void PrepareFonts() {
    // One malloc arena for every thread of the process: what fontconfig loads
    // on this one stays for the whole run, and belongs in the main heap, not
    // in an arena of the thread's own (some 200 kB more to keep).
    mallopt(M_ARENA_MAX, 1);
    // The thread only saves time: where none can be had (a process or
    // memory limit), fontconfig loads when the first face is asked for.
    try {
        Preparation() = std::jthread(Prepare);
    } catch (const std::system_error&) {
    }
}

void FinishPreparingFonts() {
    if (Preparation().joinable()) Preparation().join();
}

Face MatchFace(LPCSTR face, BYTE charSet, BYTE pitchAndFamily, INT weight, bool italic, int pixelSize) {
    // Face names are CP932; fontconfig wants UTF-8.
    std::string name = face != nullptr ? FromCp932(face).toStdString() : std::string();
    using Key = std::tuple<std::string, BYTE, BYTE, INT, bool, int>;
    static std::map<Key, Face> cache;
    Key key{name, charSet, pitchAndFamily, weight, italic, pixelSize};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, Match(name, charSet, pitchAndFamily, weight, italic, pixelSize)).first;
    return it->second;
}

namespace {

constexpr int kSystemCell = 16;  // the Japanese system font's cell height
// Up to this size a half-width digit is 5 pixels wide: emboldened, its
// counters close to one pixel and a five-digit number no longer fits where
// it did, so small text stays regular (and takes the small-size faces of
// fonts/paxmora-fonts.conf).
constexpr int kSmallText = 12;

QFont::Weight QtWeight(INT weight) {
    if (weight <= 0) return QFont::Normal;  // FW_DONTCARE
    return QFont::Weight(std::clamp<int>(weight, 1, 1000));
}

// A realised font; an emboldened one is drawn twice, one pixel apart.
struct QtFontRecord {
    QFont font;
    bool simulatedBold = false;
};

std::unordered_map<int, QtFontRecord>& Fonts() {
    static std::unordered_map<int, QtFontRecord> fonts;
    return fonts;
}

}  // namespace

QFont QtFont(int id) {
    auto it = Fonts().find(id);
    return it == Fonts().end() ? QFont() : it->second.font;
}

namespace qt {

// A font at the size Windows would give it: a positive height is the cell
// height (ascent + descent), a negative one the character height, 0 the
// default.  A weight past 550 on a face without bold is emboldened as GDI
// does it, above the small sizes: each glyph drawn twice, one pixel apart,
// and one pixel wider; the strokes stay apart where an outline emboldening
// would close them up.
FontMetrics CreateFont(const FontRequest& r) {
    static int next = 1;
    const int wanted = r.height == 0 ? kSystemCell : std::abs(int(r.height));
    const Face face = MatchFace(r.face.c_str(), r.charSet, r.pitchAndFamily, r.weight, r.italic, wanted);
    const bool bold = r.weight > 550 && face.weight < FW_SEMIBOLD && wanted > kSmallText;
    QFont q;
    if (!face.family.isEmpty()) q.setFamilies({face.family});
    // Crisp one-colour glyphs, as a 16-bit Windows screen shows them.
    q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    q.setHintingPreference(QFont::PreferFullHinting);
    q.setWeight(bold ? QtWeight(face.weight) : QtWeight(r.weight));
    if (bold) q.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    q.setItalic(r.italic);
    q.setUnderline(r.underline);
    q.setStrikeOut(r.strikeOut);
    int size = wanted;
    q.setPixelSize(size);
    if (r.height >= 0) {
        while (size > 1 && QFontMetrics(q).ascent() + QFontMetrics(q).descent() > wanted) q.setPixelSize(--size);
    }
    QFontMetrics m(q);
    FontMetrics f;
    f.id = next++;
    f.ascent = m.ascent();
    f.cell = r.height >= 0 ? wanted : m.ascent() + m.descent();
    Fonts().emplace(f.id, QtFontRecord{q, bold});
    return f;
}

void DeleteFont(int id) { Fonts().erase(id); }

int TextWidth(int font, std::string_view text) { return QFontMetrics(QtFont(font)).horizontalAdvance(FromCp932(text)); }

void DrawText(Surface& surface, const Rect& clip, int font, int x, int y, std::string_view text, COLORREF color) {
    QImage image = ImageOf(surface);
    QPainter p(&image);
    p.setClipRect(QRect(clip.x, clip.y, clip.width, clip.height));
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(QtFont(font));
    p.setPen(ToQColor(color));
    const QString line = FromCp932(text);
    p.drawText(QPoint(x, y), line);
    auto it = Fonts().find(font);
    if (it != Fonts().end() && it->second.simulatedBold) p.drawText(QPoint(x + 1, y), line);
}

}  // namespace qt
}  // namespace px
