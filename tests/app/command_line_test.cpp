#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gesso::parseCommandLine;

namespace {

gesso::CommandLineOutcome parse(std::vector<std::string> args) {
    std::vector<const char*> argv{"gesso"};
    for (auto& a : args) argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(CommandLine, ReadsEveryOption) {
    auto out = parse({"--headless", "--screen", "640x480", "--dpi", "160", "--frames", "12", "--screenshot", "s.png",
                      "--data-dir", "/tmp/d", "--cache-dir", "/tmp/c", "--platform", "android", "--language", "zh",
                      "--log", "l.txt", "painting.img"});
    ASSERT_TRUE(out.options) << out.message;
    const auto& o = *out.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.screenWidth, 640);
    EXPECT_EQ(o.screenHeight, 480);
    EXPECT_FLOAT_EQ(o.dpi, 160);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshotPath, "s.png");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.cacheDir, "/tmp/c");
    EXPECT_EQ(o.platform, "android");
    EXPECT_EQ(o.language, "zh");
    EXPECT_EQ(o.logPath, "l.txt");
    EXPECT_EQ(o.openPath, "painting.img");
}

TEST(CommandLine, DefaultsWithoutOptions) {
    auto out = parse({});
    ASSERT_TRUE(out.options);
    EXPECT_FALSE(out.options->headless);
    EXPECT_EQ(out.options->screenWidth, 1280);
    EXPECT_EQ(out.options->screenHeight, 800);
    EXPECT_EQ(out.options->frames, -1);
}

TEST(CommandLine, BadArgumentsAskForExitTwoWithUsage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--screen", "640"},        {"--screen", "0x480"},     {"--screen", "640x480x2"}, {"--screen", "axb"},
        {"--frames", "-3"},         {"--frames", "many"},      {"--platform", "beos"},    {"--language", "fr"},
        {"--no-such-option"},       {"--script", "/nonexistent/script.jsonl"},            {"a.img", "b.img"},
    };
    for (const auto& args : bad) {
        auto out = parse(args);
        EXPECT_FALSE(out.options) << args[0];
        EXPECT_EQ(out.exitCode, 2) << args[0];
        EXPECT_NE(out.message.find("usage"), std::string::npos) << out.message;
    }
}
