#pragma once

#include <string>

#include "platform/core/result.h"

namespace platform {

// Where a face lives: a file and the face's index inside it (collections such as .ttc hold
// several faces, one per language variant).
struct FontLocation {
    std::string path;
    int faceIndex = 0;
};

// What to look for: a fontconfig family or generic name, a language tag, and a character the
// face must be able to draw. The probe character guards against fontconfig's habit of
// returning its best guess even when nothing installed covers the language.
struct FontQuery {
    std::string family = "sans-serif";
    std::string language;  // e.g. "en", "zh-cn"; empty for any
    char32_t probe = U'A';
};

// Asks fontconfig for the best installed face for the query. Fails, with a message naming
// the query, when no face can draw the probe character.
Result<FontLocation> locateFont(const FontQuery& query);

}  // namespace platform
