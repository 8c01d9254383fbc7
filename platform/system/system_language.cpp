/*
 * Works out the language in two steps: the environment variables are reduced to one locale string,
 * and that string is then classified. An override skips both steps for systemLanguage(), but
 * systemLocaleCode() still reports what the environment says. The command-line parser reuses the
 * same classifier, so options and locales follow the same rules for script and region.
 */
#include "platform/system/system_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

std::optional<Language> g_override;

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The rfind() with position 0 is a prefix test, so "C.UTF-8" counts as plain too. The comparison
// is case-sensitive and needs the locale as it was given, not the lowered copy.
bool isPlainLocale(std::string_view locale) { return locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0; }

}  // namespace

Language languageOfLocale(std::string_view locale) {
    // Drop the encoding and modifier: "zh_CN.UTF-8@stroke" -> "zh_CN".
    std::string code = lowerCase(locale.substr(0, locale.find_first_of(".@")));
    // With one separator left, "zh-Hant-HK" and "zh_hant_hk" take the same path below.
    std::replace(code.begin(), code.end(), '-', '_');
    if (code.empty() || isPlainLocale(locale)) return Language::English;

    std::string language = code.substr(0, code.find('_'));
    if (language == "en") return Language::English;
    if (language != "zh") return Language::Other;

    // The script decides when it is given; otherwise the region: Taiwan, Hong Kong and Macau
    // write traditional characters, everywhere else (and plain "zh") simplified.
    std::string rest = code.size() > 2 ? code.substr(3) : std::string();
    // The script is tested before the region, so "zh-Hans-HK" has the rest "hans_hk" and gives
    // simplified, although "hk" alone would give traditional.
    if (rest.find("hant") != std::string::npos) return Language::ChineseTraditional;
    if (rest.find("hans") != std::string::npos) return Language::ChineseSimplified;
    std::string region = rest.substr(0, rest.find('_'));
    if (region == "tw" || region == "hk" || region == "mo") return Language::ChineseTraditional;
    return Language::ChineseSimplified;
}

std::string interfaceLocale(const std::function<const char*(const char*)>& getEnvironment) {
    // Unset and empty variables both become an empty string, so an empty LC_ALL does not hide
    // LANG.
    auto value = [&](const char* name) -> std::string {
        const char* text = getEnvironment(name);
        return text != nullptr ? std::string(text) : std::string();
    };
    std::string locale = value("LC_ALL");
    if (locale.empty()) locale = value("LC_MESSAGES");
    if (locale.empty()) locale = value("LANG");

    if (!locale.empty() && !isPlainLocale(locale)) {
        // With LANG "en_US.UTF-8" and LANGUAGE "zh_TW:en" the result is "zh_TW". A list that
        // starts with a colon has an empty first entry, and the locale stands.
        std::string list = value("LANGUAGE");
        std::string first = list.substr(0, list.find(':'));
        if (!first.empty()) return first;
    }
    return locale;
}

std::string systemLocaleCode() {
    std::string locale = interfaceLocale([](const char* name) { return std::getenv(name); });
    return locale.empty() ? std::string("en") : locale;
}

Language systemLanguage() {
    if (g_override) return *g_override;
    return languageOfLocale(systemLocaleCode());
}

void setLanguageOverride(std::optional<Language> language) { g_override = language; }

std::optional<Language> parseLanguageOption(std::string_view option) {
    if (option.empty()) return std::nullopt;
    std::string lower = lowerCase(option);
    if (lower == "en" || lower == "english") return Language::English;
    // "chinese" is not a locale code and would come out as Other below, so the full words are
    // matched first.
    if (lower == "zh" || lower == "chinese") return Language::ChineseSimplified;
    Language language = languageOfLocale(option);
    // Other means the text was not recognised, so "fr" is refused here, while a locale of "fr_FR"
    // is accepted as Other.
    if (language == Language::Other) return std::nullopt;
    return language;
}

std::string_view languageName(Language language) {
    switch (language) {
        case Language::English:
            return "English";
        case Language::ChineseSimplified:
            return "Chinese Simplified";
        case Language::ChineseTraditional:
            return "Chinese Traditional";
        case Language::Other:
            return "Other";
    }
    return "Other";
}

}  // namespace platform
