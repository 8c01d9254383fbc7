/*
 * Runs argument lists through the command-line parser and checks both shapes of its outcome:
 * filled options for a valid list, or empty options with exit code 2 for a rejected one. The tests
 * share one helper that builds the argument array, and keep no state between them. Accepted lists
 * are checked field by field, rejected ones in tables where a new case is just another row.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gesso::parseCommandLine;

namespace {

gesso::CommandLineOutcome parse(std::vector<std::string> args) {
    // The program name fills slot 0, as in main, so parse({}) passes a count of 1 and not 0.
    std::vector<const char*> argv{"gesso"};
    // These pointers borrow from args, which lives until the helper returns; the outcome is read
    // after that, so its strings must be its own copies.
    for (auto& a : args) argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(CommandLine, ReadsEveryOption) {
    auto out = parse({"--headless",   "--screen",   "640x480",    "--dpi",  "160",         "--frames",    "12",
                      "--screenshot", "s.png",      "--data-dir", "/tmp/d", "--cache-dir", "/tmp/c",      "--platform",
                      "android",      "--language", "zh",         "--log",  "l.txt",       "painting.img"});
    // This has to be an ASSERT: it ends the test before the next line dereferences empty options,
    // and prints the parser's message.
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

TEST(CommandLine, ReadsTheExportRecordAndTimelapseOptions) {
    auto one = parse({"--export", "out.png", "--relief", "a.img"});
    ASSERT_TRUE(one.options) << one.message;
    EXPECT_EQ(one.options->exportPath, "out.png");
    EXPECT_TRUE(one.options->exportRelief);
    EXPECT_TRUE(one.options->exporting());
    EXPECT_EQ(one.options->openPath, "a.img");
    auto many = parse({"--export-dir", "pngs", "a.img", "b.png", "c.img"});
    ASSERT_TRUE(many.options) << many.message;
    // Several files land in openPaths in the order given, while the single file above is read from
    // openPath.
    EXPECT_EQ(many.options->openPaths, (std::vector<std::string>{"a.img", "b.png", "c.img"}));
    auto other = parse({"--record", "r.jsonl", "--timelapse", "lapse", "--timelapse-every", "5"});
    ASSERT_TRUE(other.options) << other.message;
    EXPECT_EQ(other.options->recordPath, "r.jsonl");
    EXPECT_EQ(other.options->timelapseDir, "lapse");
    EXPECT_EQ(other.options->timelapseEvery, 5);
    EXPECT_FALSE(other.options->exporting());

    // Each row needs at least two arguments, because the failure text below reads args[1].
    const std::vector<std::vector<std::string>> bad = {
        {"--export", "out.png"},                  // nothing to export
        {"--relief", "a.img"},                    // relief without an export
        {"--export", "o.png", "a.img", "b.img"},  // one target, two files
        {"--export", "o.png", "--export-dir", "d", "a.img"},
        {"--timelapse-every", "2"},  // without --timelapse
        {"--timelapse", "d", "--timelapse-every", "0"},
    };
    for (const auto& args : bad) {
        auto out = parse(args);
        EXPECT_FALSE(out.options) << args[0] << " " << args[1];
        EXPECT_EQ(out.exitCode, 2) << args[0];
    }
}

TEST(CommandLine, DefaultsWithoutOptions) {
    auto out = parse({});
    ASSERT_TRUE(out.options);
    EXPECT_FALSE(out.options->headless);
    EXPECT_EQ(out.options->screenWidth, 1280);
    EXPECT_EQ(out.options->screenHeight, 800);
    // With no --frames the count is -1, a value outside the accepted input: the next test has -3
    // refused.
    EXPECT_EQ(out.options->frames, -1);
}

TEST(CommandLine, BadArgumentsAskForExitTwoWithUsage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--screen", "640"},       {"--screen", "0x480"},
        {"--screen", "640x480x2"}, {"--screen", "axb"},
        {"--frames", "-3"},        {"--frames", "many"},
        {"--platform", "beos"},    {"--language", "fr"},
        {"--no-such-option"},      {"--script", "/nonexistent/script.jsonl"},
        {"a.img", "b.img"},
    };
    // Only args[0] is printed here, since the row with the unknown option has no second element.
    for (const auto& args : bad) {
        auto out = parse(args);
        EXPECT_FALSE(out.options) << args[0];
        EXPECT_EQ(out.exitCode, 2) << args[0];
        EXPECT_NE(out.message.find("usage"), std::string::npos) << out.message;
    }
}
