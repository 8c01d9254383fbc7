// Kills of the program at each step of writing the autosave, through the file writer's fault
// injection (GESSO_WRITE_FAULT, platform/files/file_system.cpp), so that every step is hit on
// every run. Whatever the step, the autosave on the disk is a whole file: the one from before
// until the new one has replaced it, then the new one.

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "canvas/bundle_keys.h"
#include "documents/artwork_file.h"
#include "platform/files/file_system.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using testing_support::TempDir;

namespace {

// Long enough for a loaded machine; a run takes a few seconds.
constexpr int kRunTimeoutSeconds = 60;

// A painter's run of 32 short strokes: the 32nd ends with an autosave. Start-up (under 30
// frames; headless frames are steps of fixed time) is over by the first one, and the run stops
// a few frames after the last, once the autosave's task has ended.
void writeStrokes(const std::string& path) {
    std::ofstream script(path);
    int frame = 40;
    for (int s = 0; s < 32; ++s) {
        const int y = 40 + (s % 10) * 25;
        script << "{\"frame\": " << frame++ << R"(, "type": "mouse_down", "button": 0, "x": 100, "y": )" << y << "}\n";
        script << "{\"frame\": " << frame++ << R"(, "type": "mouse_move", "x": 160, "y": )" << y << "}\n";
        script << "{\"frame\": " << frame++ << R"(, "type": "mouse_up", "button": 0, "x": 160, "y": )" << y << "}\n";
    }
    script << "{\"frame\": " << frame + 10 << R"(, "type": "quit"})"
           << "\n";
}

// An autosave from an earlier session: a small plain artwork, unlike any the run makes.
std::string writeEarlierAutosave(const std::string& path) {
    gesso::Artwork artwork;
    artwork.header.width = 4;
    artwork.header.height = 2;
    artwork.header.plain = 1;
    const platform::Bytes pixels(4 * 2 * 4, 0x80);
    artwork.preview = pixels;
    artwork.thickness = pixels;
    artwork.layers.push_back({pixels, pixels, pixels});
    EXPECT_TRUE(platform::createFolder(path.substr(0, path.find_last_of('/'))));
    EXPECT_TRUE(gesso::writeArtworkFile(path, artwork, gesso::artworkKey()));
    return testing_support::readFileBytes(path);
}

struct KillCase {
    const char* name;
    const char* fault;  // "" for a run without a kill
    bool newAutosave;   // whether the autosave on the disk is the run's own afterwards
};

const KillCase kKills[] = {
    {"TemporaryOpened", "open@_save.temp", false},
    {"HalfWritten", "write@_save.temp", false},
    {"WrittenNotFlushed", "sync@_save.temp", false},
    {"FlushedNotClosed", "close@_save.temp", false},
    {"ClosedNotRenamed", "rename@_save.temp", false},
    {"RenamedToTheTemporaryName", "renamed@_save.temp", false},
    {"BeforeTheMoveOverTheAutosave", "move@_save.img", false},
    {"AfterTheMoveOverTheAutosave", "moved@_save.img", true},
    {"NoKill", "", true},
};

void PrintTo(const KillCase& k, std::ostream* os) { *os << (*k.fault ? k.fault : "no fault"); }

class AutosaveKill : public ::testing::TestWithParam<KillCase> {};

}  // namespace

TEST_P(AutosaveKill, LeavesAWholeAutosave) {
    const KillCase& k = GetParam();
    TempDir dir;
    writeStrokes(dir.file("strokes.jsonl"));
    const std::string lib = dir.file("data") + "/lib";
    const std::string autosave = lib + "/_save.img";
    const std::string earlier = writeEarlierAutosave(autosave);

    std::vector<std::string> env;
    if (*k.fault) env.push_back(std::string("GESSO_WRITE_FAULT=") + k.fault);
    auto run = testing_support::runProgram(testing_support::gessoExecutable(),
                                           {"--headless", "--screen", "480x300", "--data-dir", dir.file("data"),
                                            "--cache-dir", dir.file("cache"), "--script", dir.file("strokes.jsonl")},
                                           kRunTimeoutSeconds, env);
    ASSERT_FALSE(run.timedOut) << run.output;
    if (*k.fault)
        ASSERT_EQ(run.signal, SIGKILL) << "the kill lands in the autosave's write\n" << run.output;
    else
        ASSERT_EQ(run.exitCode, 0) << run.output;

    auto read = gesso::readArtworkFile(autosave, gesso::artworkKey());
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(read->header.plain, 1);
    if (k.newAutosave) {
        EXPECT_NE(testing_support::readFileBytes(autosave), earlier);
        EXPECT_GT(read->header.width, 4) << "the run's own sheet";
    } else {
        EXPECT_EQ(testing_support::readFileBytes(autosave), earlier) << "the earlier autosave is kept whole";
    }
    if (!*k.fault) {
        // A whole run leaves only the autosave itself.
        auto left = platform::listFolder(lib, "_save*", platform::PathForm::Names);
        ASSERT_TRUE(left);
        EXPECT_EQ(*left, std::vector<std::string>{"_save.img"});
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriteStep, AutosaveKill, ::testing::ValuesIn(kKills),
                         [](const ::testing::TestParamInfo<KillCase>& kill) { return std::string(kill.param.name); });
