/*
 * Builds every listed interface program and loads toolbar icons through a scene, then checks what
 * comes back. The list of programs is the contract: each entry names a program and the properties
 * the interface sets on it, and the built material must declare them all. Unknown programs and
 * icons give null instead of failing, and icons are shared within one scene but not between
 * scenes.
 */
#include "ui/materials/ui_programs.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/scene/scene.h"
#include "tests/support/gpu_fixture.h"
#include "ui/panels/toolbar_builder.h"

namespace {

// The programs and icons are loaded for a scene.
class UiPrograms : public testing_support::GpuTest {
protected:
    // Each test gets a new scene, so an icon loaded by one test is never handed to another.
    platform::Scene scene;
};

TEST_F(UiPrograms, EveryProgramBuildsAndDeclaresTheNamesTheInterfaceSets) {
    std::set<std::string_view> names;
    for (const gesso::UiProgram& program : gesso::uiPrograms()) {
        SCOPED_TRACE(std::string(program.name));
        // The set refuses a name it already holds, so a duplicate entry fails here and would also
        // lower the count checked at the end.
        EXPECT_TRUE(names.insert(program.name).second) << "listed twice";
        std::shared_ptr<platform::Material> m = gesso::makeUiMaterial(scene, program.name);
        ASSERT_TRUE(m) << "the program does not load or build";
        EXPECT_EQ(m->state().blend, platform::BlendMode::Alpha);
        EXPECT_TRUE(m->state().transparent);
        for (std::string_view property : program.properties)
            EXPECT_TRUE(m->hasProperty(std::string(property))) << "does not declare " << property;
    }
    // Adding a program to the list or removing one means changing this number too.
    EXPECT_EQ(names.size(), 11u);
    EXPECT_TRUE(gesso::uiProgramProperties("no such program").empty());
}

TEST_F(UiPrograms, AMisspeltPropertyFails) {
    std::shared_ptr<platform::Material> pane = gesso::makeUiMaterial(scene, gesso::kPaneProgram);
    ASSERT_TRUE(pane);
    EXPECT_NO_THROW(pane->setFloat("_start_x", 0.25f));
    // A wrong name throws when it is set, so a typing error in the interface code cannot pass as a
    // property that merely has no effect.
    EXPECT_THROW(pane->setFloat("_startx", 0.25f), std::logic_error);
}

TEST_F(UiPrograms, AProgramThatIsNotThereGivesNoMaterial) {
    EXPECT_EQ(gesso::makeUiMaterial(scene, "ui_no_such_program"), nullptr);
}

}  // namespace

namespace {

TEST_F(UiPrograms, ToolbarIconsComeInTheSizeOfTheScreensDensity) {
    struct Case {
        float dpi;
        int side;
    };
    // The side does not keep growing in proportion: 34 at 96 dpi would scale to about 149 at 420,
    // but 101 is expected. A density of 0 counts as 96.
    for (const Case c : {Case{96, 34}, Case{192, 67}, Case{420, 101}, Case{0, 34}}) {
        SCOPED_TRACE(c.dpi);
        auto icon = gesso::iconTexture(scene, "folder", c.dpi);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width(), c.side);
        EXPECT_EQ(gesso::iconTexture(scene, "folder", c.dpi), icon) << "loaded once for the scene";
    }
    EXPECT_EQ(gesso::iconTexture(scene, "no_such_icon", 96), nullptr);
    platform::Scene other;
    EXPECT_NE(gesso::iconTexture(other, "folder", 96), gesso::iconTexture(scene, "folder", 96))
        << "another scene (and engine) loads its own";
}

}  // namespace
