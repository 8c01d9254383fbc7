/*
 * Checks two components that adjust overlay elements once their scene starts them: one scales and
 * centres a dialog picture for the screen, the other translates a label. Both work on an element
 * handed to them through a pointer field, so that pointer, and the screen or language they read,
 * must be set before startPendingComponents runs.
 */
#include <gtest/gtest.h>

#include "platform/overlay/image_element.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/text_element.h"
#include "platform/scene/scene.h"
#include "platform/system/system_language.h"
#include "tests/ui/panels/panel_scene.h"
#include "ui/frosted/config_mat.h"

namespace {

TEST(ConfigMat, ACentredDialogIsScaledAndCentredOnAPhone) {
    testing_support::PanelScene world;
    platform::ScreenInfo phone;
    phone.width = 1080;
    phone.height = 2400;
    phone.dpi = 420;
    phone.safeArea = {0, 0, 1080, 2400};
    // Replaces the 1000 x 500 screen that PanelScene has just set; the destructor of PanelScene
    // puts the default back.
    platform::setScreen(phone);
    platform::Overlay overlay;
    auto& picture = overlay.addCanvas("dialogs").add<platform::ImageElement>("dlg");
    // With anchors and pivot all at zero, the anchored position is the distance from the canvas's
    // corner to the picture's own corner, which the centring below is worked out from.
    picture.setAnchors({0, 0}, {0, 0});
    picture.setPivot({0, 0});
    picture.setSizeDelta({400, 300});
    platform::SceneObject& o = world.scene.create("dialog");
    auto& feeder = o.addComponent<gesso::config_mat>();
    feeder.m_picture = &picture;
    feeder.m_type = 1;
    feeder.m_id = "dlg";
    world.scene.startPendingComponents();
    EXPECT_EQ(feeder.m_color, (platform::Color{0.4f, 0.4f, 0.4f, 0.5f})) << "the dialog colour";
    EXPECT_FLOAT_EQ(picture.scale().x, 1.2f);
    EXPECT_FLOAT_EQ(picture.scale().y, 1.2f);
    // At scale 1.2 the 400 x 300 picture covers 480 x 360, so its corner belongs at 300, 1020.
    EXPECT_FLOAT_EQ(picture.anchoredPosition().x, (1080 - 480) / 2.0f);
    EXPECT_FLOAT_EQ(picture.anchoredPosition().y, (2400 - 360) / 2.0f);
    // A plain picture is fed but never moved.
    feeder.m_type = 0;
    picture.setAnchoredPosition({7, 9});
    feeder.fixedStep();
    EXPECT_FLOAT_EQ(picture.anchoredPosition().x, 7);
}

TEST(ConfigText, ATextIsLocalisedAtStart) {
    testing_support::PanelScene world;
    platform::setLanguageOverride(platform::Language::ChineseSimplified);
    platform::Overlay overlay;
    auto& label = overlay.addCanvas("page").add<platform::TextElement>("label");
    label.setText("Save to");
    auto& empty = overlay.find("page")->add<platform::TextElement>("empty");
    platform::SceneObject& o = world.scene.create("label");
    o.addComponent<gesso::config_text>().m_label = &label;
    world.scene.create("empty").addComponent<gesso::config_text>().m_label = &empty;
    world.scene.startPendingComponents();
    // The override is global and would reach later tests. The label keeps its translation, as it
    // was written during the start above.
    platform::setLanguageOverride(std::nullopt);
    EXPECT_EQ(label.text(), "保存到");
    EXPECT_EQ(empty.text(), "");
}

}  // namespace
