// The real program given hostile outside input: it reports it and goes on, or refuses to start,
// but never aborts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using testing_support::gessoExecutable;
using testing_support::runProgram;
using testing_support::TempDir;

namespace {

std::vector<std::string> withFolders(const TempDir& dir, std::vector<std::string> args) {
    // The folder options are put before the test's own arguments, which keep their order.
    args.insert(args.begin(), {"--data-dir", dir.file("data"), "--cache-dir", dir.file("cache")});
    return args;
}

}  // namespace

TEST(HostileInput, AScriptNumberBeyondADoubleIsItsLinesErrorNotAnAbort) {
    TempDir dir;
    // The script is read from the source tree through a path set at build time, so the test does
    // not depend on the working directory.
    const std::string script =
        std::string(GESSO_TEST_SOURCE_DIR) + "/platform/input/data/numbers-beyond-a-double.jsonl";
    auto run = runProgram(gessoExecutable(), withFolders(dir, {"--headless", "--script", script}));
    // An abort would end the process by a signal; the ordinary code 2 shows that the number was
    // caught and refused.
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("line 1: a number is out of range"), std::string::npos) << run.output;
}

TEST(HostileInput, HostPenEventsBeyondAnyScreenAreRefusedWithShortLogLines) {
    TempDir dir;
    // The canvas takes host pen events in auto mode; the last one is a 3 MB text that is no event.
    std::ostringstream lines;
    // Each event takes its own frame: 40 and 41 for the two pen events, 42 for the long text. The
    // counter then stands at 43, so the quit comes at frame 45 and leaves time for the last event
    // to be handled.
    int frame = 40;
    // The raw strings keep their backslashes, because each event is JSON inside a JSON string.
    // Both numbers fit a double but not a 32-bit int, whose largest value is 2147483647.
    for (const char* event : {R"({\"what\": 1, \"x\": 200, \"y\": 1e30, \"p\": 0.5})",
                              R"({\"what\": 1, \"x\": 2.2e9, \"y\": 300, \"p\": 0.5})"})
        lines << "{\"frame\": " << frame++ << R"(, "type": "host_pen", "text": ")" << event << "\"}\n";
    lines << "{\"frame\": " << frame++ << R"(, "type": "host_pen", "text": ")" << std::string(3 << 20, 'z') << "\"}\n";
    lines << "{\"frame\": " << frame + 2 << R"(, "type": "quit"})"
          << "\n";
    testing_support::writeFileBytes(dir.path() / "pen.jsonl", lines.str());
    auto run = runProgram(gessoExecutable(), withFolders(dir, {"--headless", "--script", dir.file("pen.jsonl")}));
    // The output is cut to 2000 characters, or a failure that echoes the long text would flood the
    // test log.
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    std::istringstream output(run.output);
    int refused = 0;
    for (std::string line; std::getline(output, line);) {
        // The limit holds for every output line, so a refusal cannot repeat the 3 MB text in full.
        EXPECT_LT(line.size(), 1000u) << line.substr(0, 200);
        // The comparison adds 1 for a matching line and 0 otherwise, so the total must be one
        // refusal for each of the three events.
        refused += line.find("not a pen event") != std::string::npos;
    }
    EXPECT_EQ(refused, 3) << run.output.substr(0, 2000);
}
