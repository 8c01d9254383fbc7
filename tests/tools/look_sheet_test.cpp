/*
 * Drives the look sheet tool through its three commands: "prepare" writes input scripts and prints
 * their names, "compose" builds a sheet from screenshots, and "compare" prints the difference of
 * two sheets cell by cell. The scripts are only parsed here, not run: the tests write flat grey
 * images to the paths the scripts name, so the difference of each cell is known beforehand.
 * "prepare" therefore has to come first, since it yields those paths.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codecs/png_codec.h"
#include "platform/input/input_script.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using testing_support::runProgram;
using testing_support::TempDir;

namespace {

// The look sheet tool is built beside the asset packer.
std::string lookSheetTool() {
    return (std::filesystem::path(GESSO_PACK_TOOL).parent_path() / "look_sheet" / "gesso_look_sheet").string();
}

void writeFlatScreenshot(const std::string& path, std::uint8_t grey) {
    platform::Image image(1280, 800);
    // Every fourth byte (3, 7, 11 and so on) is alpha and stays opaque; the other three take the
    // grey, so a change from 100 to 130 is 30 in each colour channel.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = i % 4 == 3 ? 255 : grey;
    auto png = platform::encodePng(image);
    ASSERT_TRUE(png);
    testing_support::writeFileBytes(path, std::string(png->begin(), png->end()));
}

struct Prepared {
    std::vector<std::string> runs;
    std::set<std::string> screenshots;  // every path the runs' scripts write
};

// Runs "prepare" and reads back every script with the program's own script reader.
Prepared prepare(const TempDir& dir) {
    Prepared out;
    auto run = runProgram(lookSheetTool(), {"prepare", dir.path().string()});
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::string name;
    int imports = 0;
    // The output is read as pairs of a name and a number; the number is read only to reach the
    // next name.
    while (lines >> name >> imports) {
        out.runs.push_back(name);
        const std::string text = testing_support::readFileBytes(dir.file(name + ".jsonl"));
        auto script = platform::parseInputScript(text);
        EXPECT_TRUE(script) << name << ": " << (script ? "" : script.message());
        if (!script) continue;
        const auto& events = script->events();
        EXPECT_FALSE(events.empty()) << name;
        if (events.empty()) continue;
        // Quit has to be the last event, so that the run ends by itself and no event comes after
        // it.
        EXPECT_EQ(events.back().type, platform::ScriptEvent::Type::Quit) << name;
        for (const auto& e : events)
            if (e.type == platform::ScriptEvent::Type::Screenshot) out.screenshots.insert(e.text);
    }
    return out;
}

// The "label mean X max Y" lines of a comparison, by label in order.
std::vector<std::pair<std::string, int>> comparedCells(const std::string& output) {
    std::vector<std::pair<std::string, int>> cells;
    // The label must end in a non-space, which leaves the column padding out: "  1 pass   mean 2.5
    // max 30" gives "1 pass" and 30. Lines of another form are skipped.
    const std::regex line(R"(^  (.*\S)\s+mean\s+[0-9.]+\s+max\s+([0-9]+)$)");
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line)) cells.emplace_back(m[1], std::stoi(m[2]));
    }
    return cells;
}

}  // namespace

TEST(LookSheet, ItsScriptsAreReadByTheProgramAndEndTheRun) {
    TempDir dir;
    const Prepared prepared = prepare(dir);
    EXPECT_GE(prepared.runs.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("palette.png")));
    for (const std::string& shot : prepared.screenshots)
        EXPECT_EQ(std::filesystem::path(shot).parent_path(), dir.path()) << shot;
}

TEST(LookSheet, ComparisonNamesExactlyTheCellsCutFromAChangedScreenshot) {
    TempDir dir;
    const Prepared prepared = prepare(dir);
    ASSERT_FALSE(prepared.screenshots.empty());
    for (const std::string& shot : prepared.screenshots) writeFlatScreenshot(shot, 100);
    auto before = runProgram(lookSheetTool(), {"compose", dir.path().string(), dir.file("before.png")});
    ASSERT_EQ(before.exitCode, 0) << before.output;

    const std::string changed = dir.file("passes.png");
    // The changed file must be one that the scripts write; otherwise the sheet would not be made
    // from it.
    ASSERT_TRUE(prepared.screenshots.count(changed));
    writeFlatScreenshot(changed, 130);
    auto after = runProgram(lookSheetTool(), {"compose", dir.path().string(), dir.file("after.png")});
    ASSERT_EQ(after.exitCode, 0) << after.output;

    auto same = runProgram(lookSheetTool(), {"compare", dir.file("before.png"), dir.file("before.png")});
    ASSERT_EQ(same.exitCode, 0) << same.output;
    for (const auto& [label, max] : comparedCells(same.output)) EXPECT_EQ(max, 0) << label;

    auto compared = runProgram(lookSheetTool(), {"compare", dir.file("before.png"), dir.file("after.png")});
    ASSERT_EQ(compared.exitCode, 0) << compared.output;
    const auto cells = comparedCells(compared.output);
    // The count shows that the pattern fits the tool's output and that the four cells expected
    // below are a selection from a larger sheet.
    ASSERT_GT(cells.size(), 10u) << compared.output;
    std::map<std::string, int> changedCells;
    for (const auto& [label, max] : cells)
        if (max != 0) changedCells[label] = max;
    // Each cell cut from passes.png differs by 130 - 100 = 30. Comparing whole maps also fails on
    // a cell that changed but should not have.
    const std::map<std::string, int> expected = {{"1 pass", 30}, {"2 passes", 30}, {"4 passes", 30}, {"8 passes", 30}};
    EXPECT_EQ(changedCells, expected) << compared.output;
}

TEST(LookSheet, AMissingScreenshotOrASheetOfAnotherLayoutIsAFailure) {
    TempDir dir;
    prepare(dir);
    // The scripts were written but not run, so there are no screenshots to compose.
    auto compose = runProgram(lookSheetTool(), {"compose", dir.path().string(), dir.file("sheet.png")});
    EXPECT_NE(compose.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("sheet.png")));

    // A readable image of 1280 x 800 that is not a sheet. Both sides are the same file, so the
    // pixels cannot differ and only the size is left to complain about, which the message
    // confirms.
    writeFlatScreenshot(dir.file("small.png"), 50);
    auto compare = runProgram(lookSheetTool(), {"compare", dir.file("small.png"), dir.file("small.png")});
    EXPECT_NE(compare.exitCode, 0);
    EXPECT_NE(compare.output.find("the layout makes"), std::string::npos) << compare.output;
}
