#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "canvas/bundle_keys.h"
#include "documents/artwork_file.h"
#include "platform/files/file_system.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

extern char** environ;

using testing_support::TempDir;

namespace {

// A painter's run of 40 short strokes: the 32nd ends with an autosave.
void writeStrokes(const std::string& path) {
    std::ofstream script(path);
    int frame = 170;
    for (int s = 0; s < 40; ++s) {
        const int y = 40 + (s % 10) * 25;
        script << "{\"frame\": " << frame++ << R"(, "type": "mouse_down", "button": 0, "x": 100, "y": )" << y << "}\n";
        for (int x = 130; x <= 250; x += 30)
            script << "{\"frame\": " << frame++ << R"(, "type": "mouse_move", "x": )" << x << ", \"y\": " << y << "}\n";
        script << "{\"frame\": " << frame++ << R"(, "type": "mouse_up", "button": 0, "x": 250, "y": )" << y << "}\n";
    }
}

// Starts the program and kills it without warning after the given time.
void runAndKill(const std::vector<std::string>& args, std::chrono::milliseconds after) {
    std::vector<char*> argv;
    const std::string program = testing_support::gessoExecutable();
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::this_thread::sleep_for(after);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

TEST(Autosave, AKillAtAnyMomentNeverLeavesABrokenAutosave) {
    TempDir dir;
    writeStrokes(dir.file("strokes.jsonl"));
    const std::vector<std::string> args = {"--headless", "--screen", "480x300", "--data-dir", dir.file("data"), "--cache-dir", dir.file("cache"),
                                           "--script", dir.file("strokes.jsonl")};
    // How long a whole run takes here, so the kills spread over the autosave's part of it.
    const auto start = std::chrono::steady_clock::now();
    auto whole = testing_support::runProgram(testing_support::gessoExecutable(), args);
    const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    const std::string autosave = dir.file("data") + "/lib/_save.img";
    ASSERT_TRUE(platform::fileExists(autosave)) << "the 32nd stroke autosaves";

    int killedWithAutosave = 0;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(platform::deleteFile(autosave));
        // From about the 28th stroke to the end.
        runAndKill(args, length * (72 + 7 * i) / 100);
        if (!platform::fileExists(autosave)) continue;
        ++killedWithAutosave;
        auto read = gesso::readArtworkFile(autosave, gesso::artworkKey());
        EXPECT_TRUE(read) << "kill " << i << ": " << read.message();
    }
    // Only whole files ever carry the name; a kill may leave at most the temporary behind.
    RecordProperty("kills_after_the_autosave", killedWithAutosave);
}
