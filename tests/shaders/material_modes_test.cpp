// The named modes of canvas/material_modes.h are the ones the programs switch on: each is one
// of the program's variants and has a case of its own in the program's switch.

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "canvas/material_modes.h"
#include "platform/files/file_system.h"

namespace {

// Both sides are sets, so a number repeated in the program's text counts once and order plays no
// part when they are compared with the named modes.
struct ProgramModes {
    std::set<int> variants;
    std::set<int> cases;
};

// A file that can't be read or has no switch on the property records a failed expectation but
// still returns what was found so far, so the caller carries on and its own checks fail as well.
ProgramModes modesOf(const std::string& file, const std::string& property) {
    platform::Result<std::string> text =
        platform::readTextFile(std::string(GESSO_TEST_SOURCE_DIR) + "/../shaders/" + file);
    EXPECT_TRUE(text) << file;
    ProgramModes modes;
    if (!text) return modes;
    std::smatch m;
    // The inner group does not capture, so m[1] is the whole list. A line ending in " 0 1 4" gives
    // that text, and the stream skips the blanks and yields 0, 1 and 4.
    const std::regex variantLine("#pragma variant " + property + "((?: [0-9]+)+)");
    if (std::regex_search(*text, m, variantLine)) {
        std::istringstream values(m[1].str());
        for (int v; values >> v;) modes.variants.insert(v);
    }
    // The cases of the switch on the property in main().
    const std::string::size_type at = text->find("switch (" + property + ")");
    EXPECT_NE(at, std::string::npos) << file;
    if (at == std::string::npos) return modes;
    // The body ends at the first "default:" after the switch, so labels below it are not
    // collected. Without a default the count is huge and substr stops at the end of the text.
    const std::string body = text->substr(at, text->find("default:", at) - at);
    const std::regex caseLabel("case ([0-9]+):");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), caseLabel); it != std::sregex_iterator(); ++it)
        modes.cases.insert(std::stoi((*it)[1].str()));
    return modes;
}

TEST(MaterialModes, EveryNamedModeIsAVariantAndACaseOfItsProgram) {
    using gesso::FillMode;
    using gesso::LayerMode;
    const LayerMode layerModes[] = {
        LayerMode::Blend,          LayerMode::Copy,   LayerMode::OverlapHeight, LayerMode::AccumulateHeight,
        LayerMode::AccumulateInfo, LayerMode::PickUp, LayerMode::SpreadColour,  LayerMode::SpreadHeight,
        LayerMode::Composite};
    const FillMode fillModes[] = {FillMode::Fill,      FillMode::ThinHeight,      FillMode::DarkCornerMask,
                                  FillMode::Blur,      FillMode::LightCornerMask, FillMode::BlankHeight,
                                  FillMode::GrainMask, FillMode::AddHeight};
    const ProgramModes layer = modesOf("layerBlend.glsl", gesso::kLayerModeProperty);
    const ProgramModes fill = modesOf("test.glsl", gesso::kFillModeProperty);
    std::set<int> named;
    for (LayerMode mode : layerModes) {
        const int v = gesso::modeValue(mode);
        named.insert(v);
        EXPECT_TRUE(layer.variants.count(v)) << "layer mode " << v << " is no variant";
        EXPECT_TRUE(layer.cases.count(v)) << "layer mode " << v << " has no case";
    }
    // And the program has no mode the table does not name.
    EXPECT_EQ(named, layer.variants);
    // The set is reused for the second program. Layer values left in it would spoil the comparison
    // with the fill variants.
    named.clear();
    for (FillMode mode : fillModes) {
        const int v = gesso::modeValue(mode);
        named.insert(v);
        EXPECT_TRUE(fill.variants.count(v)) << "fill mode " << v << " is no variant";
        EXPECT_TRUE(fill.cases.count(v)) << "fill mode " << v << " has no case";
    }
    EXPECT_EQ(named, fill.variants);
}

}  // namespace
