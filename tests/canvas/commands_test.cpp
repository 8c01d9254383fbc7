// The command dispatcher: each command's effect on the engine, the input cool-down, and the
// edges of the cycling commands.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "canvas/buffer_temp.h"
#include "platform/files/file_system.h"
#include "platform/system/runtime_platform.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

namespace {

// A command sent as a tap on a row sends it: the cool-down cleared first.
void tap(bufferTemp& c, const std::string& command) {
    c.m_button_t = 0;
    c.onButton(command);
}

// One row of the mode table. The accessor returns a reference, so the same function sets the
// starting value and reads the result, whether the field lives in the brush record, the system
// settings or the canvas itself.
struct ModeCase {
    const char* command;
    std::function<int&(bufferTemp&)> field;
    int from;
    int to;
};

}  // namespace

TEST(Commands, BrushRecordCommandsStepTheirModes) {
    PaintingRun run(900, 600);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    // Turns a pointer to a brush record member into such an accessor. The member pointer is
    // captured by value, so the accessor stays valid after this call returns.
    auto B = [](auto member) { return [member](bufferTemp& e) -> int& { return e.m_info.*member; }; };
    using gesso::data_info;
    // Several commands act on a field with another name: "grain" steps m_backButton, "blend" steps
    // m_layerRenderType and "drawType" steps pressure_type. Rows that end at 0 from a higher value
    // pin where a cycle wraps, for example m_grainPressureType going 3, 4, 0 and m_paintType going
    // 5, 6, 0.
    const std::vector<ModeCase> cases = {
        // "tools": 0 -> 3 -> 5 -> 0, and any other value (only a preset file can hold one) -> 0.
        {"tools", B(&data_info::m_toolsType), 0, 3},
        {"tools", B(&data_info::m_toolsType), 3, 5},
        {"tools", B(&data_info::m_toolsType), 5, 0},
        {"tools", B(&data_info::m_toolsType), 1, 0},
        {"tools", B(&data_info::m_toolsType), 2, 0},
        {"tools", B(&data_info::m_toolsType), 4, 0},
        {"blendType", B(&data_info::m_blendType), 0, 1},
        {"blendType", B(&data_info::m_blendType), 1, 0},
        {"render", B(&data_info::m_renderType), 1, 0},
        {"m_shapePressureType", B(&data_info::m_shapePressureType), 1, 2},
        {"m_shapePressureType", B(&data_info::m_shapePressureType), 2, 0},
        {"m_grainPressureType", B(&data_info::m_grainPressureType), 3, 4},
        {"m_grainPressureType", B(&data_info::m_grainPressureType), 4, 0},
        {"m_paintPressureType", B(&data_info::m_paintPressureType), 2, 0},
        {"shape", B(&data_info::m_shapeType), 0, 1},
        {"grain", B(&data_info::m_backButton), 1, 0},
        {"type", B(&data_info::m_paintType), 5, 6},
        {"type", B(&data_info::m_paintType), 6, 0},
        {"blend", B(&data_info::m_layerRenderType), 0, 1},
        {"grainType", B(&data_info::m_grainType), 1, 0},
        {"_paintType", B(&data_info::_paintType), 1, 2},
        {"_paintType", B(&data_info::_paintType), 2, 0},
        {"resetColor_button", B(&data_info::reset_color), 0, 1},
        {"resetColor_button", B(&data_info::reset_color), 1, 0},
        {"size_button", [](bufferTemp& e) -> int& { return e.m_sysInfo.m_mapLevel; }, 2, 3},
        {"size_button", [](bufferTemp& e) -> int& { return e.m_sysInfo.m_mapLevel; }, 3, 0},
        {"drawType", [](bufferTemp& e) -> int& { return e.pressure_type; }, 0, 1},
        {"draw_system", [](bufferTemp& e) -> int& { return e.gpu_draw; }, 1, 0},
        {"autoLight_button", [](bufferTemp& e) -> int& { return e.m_sysInfo.light_auto; }, 1, 0},
    };
    for (const ModeCase& k : cases) {
        SCOPED_TRACE(std::string(k.command) + " from " + std::to_string(k.from));
        // The starting value is written directly, so a row does not rely on the mode the row
        // before it left behind.
        k.field(c) = k.from;
        tap(c, k.command);
        EXPECT_EQ(k.field(c), k.to);
    }
}

TEST(Commands, TheLightStepsOneDegreeAndWrapsAboveSixty) {
    PaintingRun run(900, 600);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    struct Case {
        const char* command;
        float from, to;
    };
    // The limit is tested on the angle after the step: 59 + 1 = 60 is kept, while 60 + 1 = 61 and
    // 59.5 + 1 = 60.5 are above 60 and restart at -30, not at 0.
    for (const Case& k : {Case{"light_button", 10, 11}, Case{"light_button", 59, 60}, Case{"light_button", 60, -30},
                          Case{"light_button", 59.5f, -30}, Case{"light_button_y", 60, -30}}) {
        SCOPED_TRACE(std::string(k.command) + " from " + std::to_string(k.from));
        float& angle = std::string(k.command) == "light_button" ? c.m_sysInfo.light_x : c.m_sysInfo.light_y;
        angle = k.from;
        tap(c, k.command);
        EXPECT_FLOAT_EQ(angle, k.to);
    }
}

// No frame runs in this test, so the cool-down holds whatever the test or the last accepted
// command wrote to it. That lets each threshold be set exactly.
TEST(Commands, TheCoolDownHoldsBackAllButTheExemptCommands) {
    PaintingRun run(900, 600);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    c.m_info.m_blendType = 0;
    tap(c, "blendType");
    EXPECT_EQ(c.m_button_t, 150);
    EXPECT_EQ(c.m_info.m_blendType, 1);
    // A second tap on a scene object within the cool-down is ignored ...
    c.onButton("blendType");
    EXPECT_EQ(c.m_info.m_blendType, 1);
    // The edge of the cool-down: at 2 a command is still dropped, at 1 it is carried out. The
    // unchanged pressure_type shows that the first "drawType" did nothing.
    c.m_button_t = 2;
    c.onButton("drawType");
    EXPECT_EQ(c.pressure_type, 0);
    // ... below 2 it passes again, and the exempt commands always do.
    c.m_button_t = 1;
    c.onButton("drawType");
    EXPECT_EQ(c.pressure_type, 1);
    const std::size_t layers = c.m_layerList.size();
    c.m_button_t = 150;
    c.onButton("add_layer");
    EXPECT_EQ(c.m_layerList.size(), layers + 1);
    // The tool starts at 5 so that the 0 expected after "draw_temp" is a visible change, made
    // although the cool-down is at its full 150.
    c.m_info.m_toolsType = 5;
    c.m_button_t = 150;
    c.onButton("draw_temp");
    EXPECT_EQ(c.m_info.m_toolsType, 0);
    // Strings that are no command still arm the cool-down.
    tap(c, "no such command");
    EXPECT_EQ(c.m_button_t, 150);
}

TEST(Commands, ToolsSetTheToolAndRememberTheCommand) {
    PaintingRun run(900, 600);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    struct Case {
        const char* command;
        int tool;
    };
    // Set once before the loop, so the first tap is the one that has to clear it; the later rows
    // check that choosing a tool leaves it at 0.
    c.m_act = 1;
    // The second "e" puts the tool back to 5. Without it "draw_temp" would follow "draw", and its
    // 0 would already be there before the tap.
    for (const Case& k : {Case{"e", 5}, Case{"daub", 3}, Case{"draw", 0}, Case{"e", 5}, Case{"draw_temp", 0}}) {
        SCOPED_TRACE(k.command);
        tap(c, k.command);
        EXPECT_EQ(c.m_info.m_toolsType, k.tool);
        EXPECT_EQ(c.toolsType, k.tool);
        EXPECT_EQ(c.m_button_str, k.command);
        // A tool ends a pick that was asked for and not made.
        EXPECT_EQ(c.m_act, 0);
    }
}

// A changed setting on the built-in brush must go to a new preset file, with both copies of the
// brush path moved to it. Otherwise the built-in preset would carry the user's change from then
// on.
TEST(Commands, ShowImageOnTheBuiltInBrushWritesAUserPresetAndLeavesTheBuiltInOne) {
    PaintingRun run(900, 600);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    c.onLoadDraw("data:draw0");
    ASSERT_EQ(c.m_drawPath, "data:draw0");
    c.m_info.m_blendType = 0;
    tap(c, "blendType");
    EXPECT_NE(c.m_drawPath, "data:draw0");
    EXPECT_TRUE(platform::fileExists(c.m_drawPath)) << c.m_drawPath;
    EXPECT_EQ(c.m_sysInfo.m_drawPath, c.m_drawPath);
    // The built-in preset still loads as it was.
    c.onLoadDraw("data:draw0");
    // The tap had turned the value from 0 to 1, so reading 0 after the reload shows that it came
    // from the unchanged preset and not from what was still in memory.
    EXPECT_EQ(c.m_info.m_blendType, 0);
}

TEST(Commands, TextureStepsGoThroughTheSetAndWrap) {
    const std::vector<std::string> names = {"a", "b", "c"};
    // The name after the current one is taken, and the last leads back to the first. A name that
    // is not in the set also gives the first, and an empty set gives an empty name instead of an
    // index out of range.
    EXPECT_EQ(bufferTemp::nextTextureName(names, "a"), "b");
    EXPECT_EQ(bufferTemp::nextTextureName(names, "c"), "a");
    EXPECT_EQ(bufferTemp::nextTextureName(names, "missing"), "a");
    EXPECT_EQ(bufferTemp::nextTextureName({}, "a"), "");

    PaintingRun run(900, 600);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    const std::vector<std::string>& shapes = bufferTemp::brushTextureNames("shape");
    ASSERT_GE(shapes.size(), 2u);
    // Starting on the last shape makes the tap wrap around. The set needs at least two names for
    // that, since with one the front and the back would be the same and no change could be seen.
    c.m_info.m_shapeName = shapes.back();
    tap(c, "shape_button");
    EXPECT_EQ(c.m_info.m_shapeName, shapes.front());
    // The loaded name must follow the chosen one, so the tap has to load the new texture as well
    // as record its name.
    EXPECT_EQ(c.m_shapeNameLoaded, shapes.front());
    ASSERT_TRUE(c.m_shape);
    const std::vector<std::string>& grains = bufferTemp::brushTextureNames("grain");
    ASSERT_GE(grains.size(), 2u);
    // The paint texture has no set of its own here: "paint_button" steps through the grain names.
    c.m_info.m_paintName = grains[0];
    tap(c, "paint_button");
    EXPECT_EQ(c.m_info.m_paintName, grains[1]);
}

// The handlers' names do not always match what they set: OnColor_blend writes m_info.y,
// OnColor_spend writes m_info.x and OnColor_grain_scale writes m_shapeScale. Rewiring a slider by
// name alone would break these pairs.
TEST(Commands, TheSliderHandlersSetTheirFields) {
    PaintingRun run(900, 600);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    c.OnColor_houdu(0.4f);
    EXPECT_FLOAT_EQ(c.m_heightMapRate, 0.4f);
    c.OnColor_blend(0.3f);
    EXPECT_FLOAT_EQ(c.m_info.y, 0.3f);
    c.OnColor_spend(0.2f);
    EXPECT_FLOAT_EQ(c.m_info.x, 0.2f);
    c.OnColor_grain_scale(1.5f);
    EXPECT_FLOAT_EQ(c.m_info.m_shapeScale, 1.5f);
    c.OnColor_grain_light(0.6f);
    EXPECT_FLOAT_EQ(c.m_info.m_grainLight, 0.6f);
    // Both width limits are fixed before the size slider is moved, so the expected 120 does not
    // hang on the values of the brush loaded at start-up.
    c.m_info.m_drawWidthStart = 0.1f;
    c.m_info.m_drawWidth = 1.0f;
    c.OnColor_size(0.5f);
    EXPECT_EQ(c.m_info.size, 120);
}

TEST(Commands, LoadFromPngOnTheDesktopMakesTheImportFolder) {
    PaintingRun run(900, 600);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    const std::string folder = c.artworkFolder();
    // The folder is removed first, if it exists, so that finding it after the tap proves the
    // command created it.
    std::filesystem::remove_all(folder);
    ASSERT_FALSE(platform::folderExists(folder));
    tap(c, "loadFromPNG");
    EXPECT_TRUE(platform::folderExists(folder)) << folder;
}

// Exit compares stroke counters to decide what to do. With one stroke ended and none in a file or
// the autosave, it has to write the autosave; once the file count reaches the ended count, it has
// to delete it.
TEST(Commands, ExitKeepsUnsavedStrokesInTheAutosave) {
    PaintingRun run(900, 600);
    ASSERT_TRUE(run.startPainting()) << run.error();
    bufferTemp& c = run.canvas();
    const std::string autosave = run.dataPath() + "/lib/_save.img";
    // A stroke that no artwork file holds.
    c.m_strokesEnded = 1;
    c.m_strokesInFile = 0;
    c.m_strokesInAutosave = 0;
    tap(c, "exit_button");
    // The autosave need not be on disk when the command returns, so frames run until the file
    // appears, with 120 as the limit that turns a missing save into a failure instead of an
    // endless wait.
    for (int i = 0; i < 120 && !platform::fileExists(autosave); ++i) run.runFrames(1);
    EXPECT_TRUE(platform::fileExists(autosave));
    EXPECT_EQ(c.m_strokesInAutosave, 1);

    // Once an artwork file holds every stroke, Exit clears the sheet and its autosave.
    c.m_strokesInFile = 1;
    tap(c, "exit_button");
    EXPECT_FALSE(platform::fileExists(autosave));
}
