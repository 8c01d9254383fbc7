/*
 * Turns a family, a language and a probe character into a font file path and face index by
 * querying fontconfig. The query becomes a pattern, configuration rules and defaults complete it,
 * and the resulting match is accepted only if its coverage holds the probe. Owning pointers
 * release the fontconfig objects on every return path, including the early failures.
 */
#include "platform/text/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct CharSetDeleter {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};

std::string describe(const FontQuery& q) {
    std::string text = "'" + q.family + "'";
    if (!q.language.empty()) text += " for language " + q.language;
    return text;
}

}  // namespace

Result<FontLocation> locateFont(const FontQuery& query) {
    // FcInitLoadConfigAndFonts would build a private configuration each call; the default
    // one is shared and loaded once.
    if (!FcInit()) return fail("fontconfig: cannot load its configuration");

    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return fail("fontconfig: out of memory");
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(query.family.c_str()));
    if (!query.language.empty())
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(query.language.c_str()));
    {
        // The pattern holds its own reference to the set, so this one can be dropped at the end of
        // the block.
        std::unique_ptr<FcCharSet, CharSetDeleter> chars(FcCharSetCreate());
        FcCharSetAddChar(chars.get(), static_cast<FcChar32>(query.probe));
        FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars.get());
    }
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Both substitutions must run before the match: they add the configured aliases and fill in
    // the properties the query left open.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch) return fail("fontconfig: no font matches " + describe(query));

    FcCharSet* coverage = nullptr;
    if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &coverage) != FcResultMatch ||
        !FcCharSetHasChar(coverage, static_cast<FcChar32>(query.probe)))
        return fail("fontconfig: no installed font can draw the characters of " + describe(query));

    // The string belongs to the match; building the FontLocation copies it before the match is
    // destroyed.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return fail("fontconfig: the match for " + describe(query) + " has no file");
    int index = 0;
    // A match that names no index means the first face in the file.
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    return FontLocation{reinterpret_cast<const char*>(file), index};
}

}  // namespace platform
