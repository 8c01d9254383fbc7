/*
 * Checks what the program learns about its surroundings: the platform, the interface language and
 * the device. Platform and language can each be overridden through a setter that takes an
 * optional, where nullopt goes back to detection; the tests clear what they set because the
 * override lasts beyond them. Language detection is tested in two steps, first from environment to
 * locale name and then from locale name to language, so neither step depends on the real
 * environment. The device id is derived from the machine id and the application name.
 */
#include <map>

#include <gtest/gtest.h>

#include "platform/system/application_name.h"
#include "platform/system/device_info.h"
#include "platform/system/runtime_platform.h"
#include "platform/system/system_language.h"

namespace platform {
namespace {

TEST(RuntimePlatform, IsLinuxHereAndCanBeOverridden) {
    EXPECT_EQ(runtimePlatform(), RuntimePlatform::Linux);
    setRuntimePlatform(parseRuntimePlatform("Android"));
    EXPECT_EQ(runtimePlatform(), RuntimePlatform::Android);
    // Clears the override; without it, later callers in the same process would still see Android.
    setRuntimePlatform(std::nullopt);
    EXPECT_EQ(runtimePlatform(), RuntimePlatform::Linux);

    EXPECT_EQ(parseRuntimePlatform("ios"), RuntimePlatform::IPhone);
    EXPECT_EQ(parseRuntimePlatform("windows"), RuntimePlatform::WindowsPlayer);
    EXPECT_EQ(parseRuntimePlatform("macos-dev"), RuntimePlatform::MacDevelopmentHost);
    EXPECT_EQ(parseRuntimePlatform("linux"), RuntimePlatform::Linux);
    // An unknown name gives nullopt. Handed straight to setRuntimePlatform, as above, it would
    // clear the override and not raise an error.
    EXPECT_EQ(parseRuntimePlatform("beos"), std::nullopt);
    EXPECT_TRUE(isWindows(RuntimePlatform::WindowsDevelopmentHost));
    EXPECT_TRUE(isMac(RuntimePlatform::MacPlayer));
    EXPECT_FALSE(isWindows(RuntimePlatform::Linux) || isMac(RuntimePlatform::Linux));
}

TEST(SystemLanguage, ComesFromTheLocaleName) {
    struct Case {
        const char* locale;
        Language language;
    };
    // A script outranks the region: zh_Hans_HK is simplified though zh_HK is traditional, and
    // zh-Hant-CN is traditional in spite of CN. Both separators are accepted, and the parts after
    // a dot or @ do not count. zu_ZA guards against matching on the first letter alone.
    for (const Case& c :
         {Case{"zh_CN.UTF-8", Language::ChineseSimplified}, Case{"zh_SG", Language::ChineseSimplified},
          Case{"zh-Hans", Language::ChineseSimplified}, Case{"zh_Hans_HK", Language::ChineseSimplified},
          Case{"zh", Language::ChineseSimplified}, Case{"zh_TW.Big5", Language::ChineseTraditional},
          Case{"zh_HK", Language::ChineseTraditional}, Case{"zh-Hant-CN", Language::ChineseTraditional},
          Case{"en_GB@euro", Language::English}, Case{"C", Language::English}, Case{"C.UTF-8", Language::English},
          Case{"POSIX", Language::English}, Case{"", Language::English}, Case{"fr_FR.UTF-8", Language::Other},
          Case{"zu_ZA", Language::Other}})
        EXPECT_EQ(languageOfLocale(c.locale), c.language) << c.locale;
}

TEST(SystemLanguage, FollowsTheEnvironmentPrecedence) {
    struct Case {
        std::map<std::string, std::string> environment;
        const char* locale;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG. LANGUAGE can replace the result with the
    // first entry of its colon list, but not when the locale is C or none is set.
    for (const Case& c : {
             Case{{{"LANG", "zh_CN.UTF-8"}}, "zh_CN.UTF-8"},
             Case{{{"LANG", "en_US"}, {"LC_MESSAGES", "zh_TW"}}, "zh_TW"},
             Case{{{"LANG", "en_US"}, {"LC_MESSAGES", "zh_TW"}, {"LC_ALL", "fr_FR"}}, "fr_FR"},
             Case{{{"LANG", "en_US"}, {"LANGUAGE", "zh_CN:en"}}, "zh_CN"},
             Case{{{"LANG", "C"}, {"LANGUAGE", "zh_CN"}}, "C"},  // gettext ignores LANGUAGE in the C locale
             Case{{{"LANGUAGE", "zh_CN"}}, ""},
             Case{{}, ""},
         }) {
        // Takes the place of getenv and, like it, returns null for a variable that is not set. The
        // pointer refers into c.environment, which outlives the call.
        std::string locale = interfaceLocale([&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(locale, c.locale);
    }
}

TEST(SystemLanguage, CanBeOverridden) {
    setLanguageOverride(parseLanguageOption("zh"));
    EXPECT_EQ(systemLanguage(), Language::ChineseSimplified);
    setLanguageOverride(parseLanguageOption("en"));
    EXPECT_EQ(systemLanguage(), Language::English);
    // Back to detection; the parse calls below only return values and do not touch the override.
    setLanguageOverride(std::nullopt);
    EXPECT_EQ(parseLanguageOption("zh_TW"), Language::ChineseTraditional);
    EXPECT_EQ(parseLanguageOption("klingon"), std::nullopt);
    EXPECT_EQ(languageName(Language::ChineseTraditional), "Chinese Traditional");
}

TEST(DeviceInfo, NamesTheMachineWithoutItsRawId) {
    DeviceInfo info = deviceInfo();
    EXPECT_FALSE(info.operatingSystem.empty());
    EXPECT_FALSE(info.deviceModel.empty());
    EXPECT_EQ(info.deviceType, "Desktop");
    // A second call must give the same id, so it cannot be random or depend on the time.
    EXPECT_EQ(info.deviceId, deviceInfo().deviceId);

    std::string id = deviceIdFromMachineId("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(id.size(), 32u);
    // The id has the same length as the machine id, so the size check alone would also pass if the
    // raw id were handed through.
    EXPECT_NE(id, "0123456789abcdef0123456789abcdef");
    // The two inputs differ in the last digit only, so the whole machine id has to enter the
    // result.
    EXPECT_NE(id, deviceIdFromMachineId("0123456789abcdef0123456789abcdee"));
    EXPECT_EQ(deviceIdFromMachineId(""), "unknown");
}

TEST(DeviceInfo, TheIdIsTheApplicationsOwn) {
    const std::string machine = "0123456789abcdef0123456789abcdef";
    // The name must be set before the id is derived, because it is part of the derivation and
    // another test may have left a different one.
    setApplicationName("gesso");
    // The value ids have had so far: HMAC-SHA256 keyed "gesso device id", its first 16 bytes.
    EXPECT_EQ(deviceIdFromMachineId(machine), "5d9e46f30c38b42196329baafa11273e");
    setApplicationName("easel");
    // The same machine under another application name gives another id, so ids from two
    // applications cannot be matched directly.
    EXPECT_NE(deviceIdFromMachineId(machine), "5d9e46f30c38b42196329baafa11273e");
}

}  // namespace
}  // namespace platform
