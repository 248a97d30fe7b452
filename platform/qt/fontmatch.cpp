// Choosing a face through fontconfig, with the program's own aliases
// (fonts/paxmora-fonts.conf, built in) loaded into a configuration of ours.
#include <fontconfig/fontconfig.h>

#include <QString>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "gdi_internal.h"
#include "internal.h"

namespace px::gdi {

// Turns a requested face name, character set, pitch and style into the family name of an installed
// font. MatchFamily looks in its cache first; on a miss, Match describes the request as a
// fontconfig pattern, has the fonts sorted by closeness to it and takes the first usable one. Both
// work on the one configuration that Config loads at first use. An empty string means no font was
// found.
extern const char kFontsConf[];

namespace {

// A failed load is remembered as null and not tried again; if only the aliases fail, the system's
// configuration still serves.
FcConfig* Config() {
    static FcConfig* config = [] {
        FcConfig* c = FcInitLoadConfigAndFonts();
        if (c != nullptr && !FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(kFontsConf), FcTrue))
            std::fprintf(stderr, "paxmora: the built-in font aliases did not load\n");
        return c;
    }();
    return config;
}

// The character set stays the pattern's property, so it is not destroyed here.
bool HasKana(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
    // Hiragana, katakana and the full-width digit one the program draws.
    for (FcChar32 c : {0x3042u, 0x30A2u, 0xFF11u})
        if (!FcCharSetHasChar(chars, c)) return false;
    return true;
}

QString FamilyOf(FcPattern* font) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

// The high four bits hold the family kind; null means the request names none, and Match then adds
// no generic family.
const char* GenericFamily(BYTE pitchAndFamily) {
    switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN: return "serif";
        case FF_SWISS: return "sans-serif";
        case FF_MODERN: return "monospace";
        default: return nullptr;
    }
}

QString Match(const std::string& face, BYTE charSet, BYTE pitchAndFamily, INT weight, bool italic) {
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
    // Fontconfig has its own weight scale: a weight of 0 becomes FW_NORMAL, 400, and goes in as
    // 80.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before the sort; this one brings in the aliases.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    QString chosen;
    FcResult result;
    // FcFalse keeps fonts that add no new characters, so the kana test below sees every candidate.
    FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    if (fonts != nullptr) {
        // Best match first; a font without a family name is passed over.
        for (int i = 0; i < fonts->nfont && chosen.isEmpty(); i++)
            if (!japanese || HasKana(fonts->fonts[i])) chosen = FamilyOf(fonts->fonts[i]);
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
    if (chosen.isEmpty() && japanese) {
        static bool told = false;
        if (!told) std::fprintf(stderr, "paxmora: no Japanese font found (the IPA mincho font is needed)\n");
        told = true;
    }
    return chosen;
}

}  // namespace

QString MatchFamily(LPCSTR face, BYTE charSet, BYTE pitchAndFamily, INT weight, bool italic) {
    // Face names are CP932; fontconfig wants UTF-8.
    std::string name = face != nullptr ? FromCp932(face).toStdString() : std::string();
    using Key = std::tuple<std::string, BYTE, BYTE, INT, bool>;
    // Empty results are kept too, so a request that failed is not sorted again.
    static std::map<Key, QString> cache;
    Key key{name, charSet, pitchAndFamily, weight, italic};
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, Match(name, charSet, pitchAndFamily, weight, italic)).first;
    return it->second;
}

}  // namespace px::gdi
