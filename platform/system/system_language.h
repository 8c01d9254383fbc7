#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The languages the program tells apart; any other locale is Other (the interface then speaks
// English) and keeps its code for the log.
enum class Language { English, ChineseSimplified, ChineseTraditional, Other };

// The language of a locale name such as "zh_CN.UTF-8", "zh-Hans", "zh_TW", "en_GB@euro" or "C".
Language languageOfLocale(std::string_view locale);

// The locale that names the interface language, from an environment lookup (nullptr = unset),
// with the precedence of gettext: LC_ALL, then LC_MESSAGES, then LANG decide the locale; when
// that locale is set and not "C" or "POSIX", the first entry of the colon list LANGUAGE, if
// any, names the language instead. Empty when nothing is set.
std::string interfaceLocale(const std::function<const char*(const char*)>& getEnvironment);

// The language of this run, read anew from the process environment on every call (the program
// asks before each text lookup), unless overridden.
Language systemLanguage();
// The locale code behind systemLanguage(), for the start-up log ("zh_CN.UTF-8"; "en" when unset).
std::string systemLocaleCode();

void setLanguageOverride(std::optional<Language> language);  // nullopt: follow the environment
// "en" or "zh" (also "zh-Hans", "zh-Hant", "zh_TW"...: anything languageOfLocale() knows).
std::optional<Language> parseLanguageOption(std::string_view option);
std::string_view languageName(Language language);

}  // namespace platform
