#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using testing_support::gessoExecutable;
using testing_support::runProgram;
using testing_support::TempDir;

namespace {

// Every run keeps its files in the test's own folders.
std::vector<std::string> withFolders(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", dir.file("data"), "--cache-dir", dir.file("cache")});
    return args;
}

platform::Image readPng(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) return {};
    auto image = platform::decodePng(*bytes);
    return image ? *image : platform::Image{};
}

}  // namespace

TEST(GessoRun, HeadlessFramesWriteAScreenshot) {
    TempDir dir;
    auto run = runProgram(gessoExecutable(), withFolders(dir, {"--headless", "--frames", "3", "--screenshot", dir.file("shot.png")}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    platform::Image shot = readPng(dir.file("shot.png"));
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 800);
    EXPECT_NE(run.output.find("stops after 3 frames"), std::string::npos) << run.output;
}

TEST(GessoRun, ScreenSizeAndScriptedScreenshotsAndQuit) {
    TempDir dir;
    testing_support::writeFileBytes(dir.path() / "script.jsonl",
                                    "# a comment\n"
                                    "{\"frame\": 1, \"type\": \"mouse_down\", \"x\": 10, \"y\": 20}\n"
                                    "{\"frame\": 2, \"type\": \"screenshot\", \"path\": \"" + dir.file("mid.png") + "\"}\n"
                                    "{\"frame\": 4, \"type\": \"quit\"}\n");
    auto run = runProgram(gessoExecutable(), withFolders(dir, {"--headless", "--screen", "320x200", "--script",
                                                              dir.file("script.jsonl"), "--frames", "100",
                                                              "--screenshot", dir.file("end.png")}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readPng(dir.file("mid.png")).width, 320);
    platform::Image end = readPng(dir.file("end.png"));
    EXPECT_EQ(end.width, 320);
    EXPECT_EQ(end.height, 200);
    // The quit at frame 4 ends the run in that frame.
    EXPECT_NE(run.output.find("stops after 5 frames"), std::string::npos) << run.output;
}

TEST(GessoRun, BadInputExitsWithTwoBeforeTheRunStarts) {
    TempDir dir;
    testing_support::writeFileBytes(dir.path() / "bad.jsonl",
                                    "{\"frame\": 0, \"type\": \"mouse_down\", \"x\": 1, \"y\": 1}\n"
                                    "{\"frame\": 1, \"type\": \"jump\"}\n");
    auto badScript = runProgram(gessoExecutable(), withFolders(dir, {"--headless", "--script", dir.file("bad.jsonl")}));
    EXPECT_EQ(badScript.exitCode, 2);
    EXPECT_NE(badScript.output.find("line 2"), std::string::npos) << badScript.output;
    EXPECT_EQ(badScript.output.find("gesso starts"), std::string::npos) << badScript.output;

    auto badArgument = runProgram(gessoExecutable(), {"--headless", "--screen", "wide"});
    EXPECT_EQ(badArgument.exitCode, 2);
    EXPECT_NE(badArgument.output.find("usage"), std::string::npos) << badArgument.output;
}

TEST(GessoRun, NoOpenGl45SaysSoAndExitsWithOne) {
    TempDir dir;
    // Mesa then offers 3.3 at most, so no 4.5 context can be made.
    auto run = runProgram(gessoExecutable(), withFolders(dir, {"--headless", "--frames", "1"}), 60,
                          {"MESA_GL_VERSION_OVERRIDE=3.3"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no OpenGL 4.5 context could be made"), std::string::npos) << run.output;
}

TEST(GessoRun, OpensAWindowUnderAVirtualDisplay) {
    const std::string xvfbRun = "/usr/bin/xvfb-run";
    if (access(xvfbRun.c_str(), X_OK) != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    auto run = runProgram(xvfbRun, {"-a", "-s", "-screen 0 1024x768x24", gessoExecutable(), "--data-dir", dir.file("data"),
                                    "--cache-dir", dir.file("cache"), "--screen", "640x480", "--frames", "5",
                                    "--screenshot", dir.file("window.png")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    platform::Image shot = readPng(dir.file("window.png"));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 480);
    EXPECT_NE(run.output.find("starts: window"), std::string::npos) << run.output;
}
