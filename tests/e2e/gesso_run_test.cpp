/*
 * Starts the gesso executable as a child process and judges it from outside, by its exit code, its
 * printed output and the PNG screenshots it leaves. The headless cases cover frame limits,
 * scripts, refused input, a missing OpenGL version and the clean-up at start, while two cases open
 * a window under xvfb-run and are skipped where that is not installed. Each test makes its own
 * TempDir, so no state passes between them. Most exit codes are checked before any screenshot is
 * read, since a failed run may have written none.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using testing_support::gessoExecutable;
using testing_support::runProgram;
using testing_support::TempDir;

using testing_support::readPng;

namespace {

// Every run keeps its files in the test's own folders.
std::vector<std::string> withFolders(const TempDir& dir, std::vector<std::string> args) {
    // The folder options go in front, so a file path that a test puts last stays the last
    // argument. The list is taken by value, which leaves the caller's copy as it was.
    args.insert(args.begin(), {"--data-dir", dir.file("data"), "--cache-dir", dir.file("cache")});
    return args;
}

}  // namespace

TEST(GessoRun, HeadlessFramesWriteAScreenshot) {
    TempDir dir;
    auto run = runProgram(gessoExecutable(),
                          withFolders(dir, {"--headless", "--frames", "3", "--screenshot", dir.file("shot.png")}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    platform::Image shot = readPng(dir.file("shot.png"));
    // No --screen is given, so these numbers pin the program's default size.
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 800);
    EXPECT_NE(run.output.find("stops after 3 frames"), std::string::npos) << run.output;
}

TEST(GessoRun, ScreenSizeAndScriptedScreenshotsAndQuit) {
    TempDir dir;
    // The script also shows that a line starting with # is accepted, as the run must still exit
    // with 0. The press at frame 1 has no release, and the quit must work all the same.
    testing_support::writeFileBytes(dir.path() / "script.jsonl",
                                    "# a comment\n"
                                    "{\"frame\": 1, \"type\": \"mouse_down\", \"x\": 10, \"y\": 20}\n"
                                    "{\"frame\": 2, \"type\": \"screenshot\", \"path\": \"" +
                                        dir.file("mid.png") +
                                        "\"}\n"
                                        "{\"frame\": 4, \"type\": \"quit\"}\n");
    // The limit of 100 frames lies far beyond the scripted quit, so only the quit can explain the
    // short run. Frames count from 0, so a quit in frame 4 makes 5 frames: 0, 1, 2, 3 and 4.
    auto run = runProgram(gessoExecutable(),
                          withFolders(dir, {"--headless", "--screen", "320x200", "--script", dir.file("script.jsonl"),
                                            "--frames", "100", "--screenshot", dir.file("end.png")}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The scripted screenshot and the one from --screenshot go to separate files, and both must
    // exist after one run.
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
    // The start message must be absent, which proves that the whole script is checked before the
    // run begins and not when frame 1 comes up.
    EXPECT_EQ(badScript.output.find("gesso starts"), std::string::npos) << badScript.output;

    // This call does without withFolders, so it relies on the bad size being refused before the
    // program gets to work in a data folder.
    auto badArgument = runProgram(gessoExecutable(), {"--headless", "--screen", "wide"});
    EXPECT_EQ(badArgument.exitCode, 2);
    EXPECT_NE(badArgument.output.find("usage"), std::string::npos) << badArgument.output;
}

TEST(GessoRun, NoOpenGl45SaysSoAndExitsWithOne) {
    TempDir dir;
    // Mesa then offers 3.3 at most, so no 4.5 context can be made.
    auto run = runProgram(gessoExecutable(), withFolders(dir, {"--headless", "--frames", "1"}), 60,
                          {"MESA_GL_VERSION_OVERRIDE=3.3"});
    // A missing graphics context gives 1, which callers can tell from the 2 given for bad input.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no OpenGL 4.5 context could be made"), std::string::npos) << run.output;
}

TEST(GessoRun, OpensAWindowUnderAVirtualDisplay) {
    const std::string xvfbRun = "/usr/bin/xvfb-run";
    // GTEST_SKIP returns from the test at once, so nothing below runs without the wrapper.
    if (access(xvfbRun.c_str(), X_OK) != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    // withFolders does not fit here: it would put the folder options in front of xvfb-run's own,
    // and they must follow the gesso path to reach gesso. The option -a lets xvfb-run pick a free
    // display number, so runs side by side do not collide. The 640x480 window fits inside the
    // 1024x768 virtual screen.
    auto run = runProgram(
        xvfbRun, {"-a", "-s", "-screen 0 1024x768x24", gessoExecutable(), "--data-dir", dir.file("data"), "--cache-dir",
                  dir.file("cache"), "--screen", "640x480", "--frames", "5", "--screenshot", dir.file("window.png")});
    // xvfb-run passes on the exit status of the command it ran, so this is gesso's own code.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    platform::Image shot = readPng(dir.file("window.png"));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 480);
    EXPECT_NE(run.output.find("starts: window"), std::string::npos) << run.output;
}

TEST(GessoRun, AFileToOpenThatIsNotThereStopsAHeadlessRunWithTwo) {
    TempDir dir;
    // A folder with an image's file name exists but cannot be read as a file, which takes a
    // different error path from a missing one.
    ASSERT_TRUE(platform::createFolder(dir.file("folder.img")));
    struct Case {
        std::string path;
        const char* says;
    };
    for (const Case& c :
         {Case{dir.file("missing.img"), "No such file or directory"}, Case{dir.file("folder.img"), "Is a directory"}}) {
        SCOPED_TRACE(c.path);
        auto run = runProgram(gessoExecutable(), withFolders(dir, {"--headless", "--frames", "3", c.path}));
        // EXPECT lets the loop go on, so a failure with the missing file does not hide the result
        // for the folder.
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("cannot open " + c.path + ": " + c.says), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("gesso starts"), std::string::npos) << "before the run: " << run.output;
    }
}

TEST(GessoRun, AWindowWithAFileThatIsNotThereStartsAndSaysSo) {
    const std::string xvfbRun = "/usr/bin/xvfb-run";
    if (access(xvfbRun.c_str(), X_OK) != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    auto run = runProgram(
        xvfbRun, {"-a", "-s", "-screen 0 1024x768x24", gessoExecutable(), "--data-dir", dir.file("data"), "--cache-dir",
                  dir.file("cache"), "--screen", "640x480", "--frames", "60", dir.file("missing.img")});
    // Unlike the headless run above, which stops with 2, a window must stay open, run its 60
    // frames and report the file in its output.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Cannot open: The file does not exist"), std::string::npos) << run.output;
}

TEST(GessoRun, TheStartRemovesTemporariesThatKilledRunsLeftBehind) {
    TempDir dir;
    // A process that has ended, whose writes can never finish.
    const pid_t ended = ::fork();
    // _exit skips the exit handlers and the flushing of buffers copied from the parent, so the
    // child cannot print the test's pending output a second time.
    if (ended == 0) ::_exit(0);
    // The wait also reaps the child. Until then its process id would still exist as a zombie, and
    // a check for a living process could find it.
    int status = 0;
    ::waitpid(ended, &status, 0);
    const std::string lib = dir.file("data") + "/lib/";
    ASSERT_TRUE(platform::createFolder(lib));
    ASSERT_TRUE(platform::createFolder(dir.file("data") + "/draw"));
    // The id of the ended process stands right after ".tmp-": with 4242 the first name ends in
    // "_save.temp.tmp-4242-0-0000beef". The three files lie in lib, in draw and in the data folder
    // itself, so the clean-up has to look in all of them.
    const std::vector<std::string> abandoned = {
        lib + "_save.temp.tmp-" + std::to_string(ended) + "-0-0000beef",
        dir.file("data") + "/draw/draw3.json.tmp-" + std::to_string(ended) + "-2-00c0ffee",
        dir.file("data") + "/systemInfo.json.tmp-" + std::to_string(ended) + "-1-12345678",
    };
    // This test's own process runs, so its write may still finish.
    const std::string live = lib + "image0.img.tmp-" + std::to_string(::getpid()) + "-0-0badf00d";
    for (const std::string& path : abandoned) testing_support::writeFileBytes(path, "half a painting");
    testing_support::writeFileBytes(live, "half a painting");

    auto run = runProgram(gessoExecutable(), withFolders(dir, {"--headless", "--screen", "480x300", "--frames", "60"}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& path : abandoned) {
        EXPECT_FALSE(platform::fileExists(path)) << path;
        EXPECT_NE(run.output.find("removed the abandoned temporary file " + path), std::string::npos) << run.output;
    }
    // This name has the same pattern, so the file survives only if the clean-up checks the process
    // id and does not delete by pattern alone.
    EXPECT_TRUE(platform::fileExists(live));
}
