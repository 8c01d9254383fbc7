#include <gtest/gtest.h>

#include "platform/overlay/overlay.h"

namespace platform {
namespace {

TEST(ImmediatePass, RectanglesFromTheTopLeftLandBottomUp) {
    Overlay overlay;
    overlay.setScreenSize({800, 600});
    const Rect r = overlay.fromTopLeft(Rect{10, 20, 100, 50});
    EXPECT_EQ(r, (Rect{10, 530, 100, 50}));

    // The texture is not touched on the CPU; any address stands for one here.
    const auto* texture = reinterpret_cast<const Texture*>(&overlay);
    overlay.drawTexture(Rect{0, 0, 10, 10}, *texture);  // outside a pass: ignored
    EXPECT_TRUE(overlay.immediateDrawList().empty());

    overlay.beginImmediatePass();
    overlay.drawTexture(Rect{200, 0, 40, 40}, *texture);
    ASSERT_EQ(overlay.immediateDrawList().quads.size(), 1u);
    EXPECT_EQ(overlay.immediateDrawList().quads[0].screen, (Rect{200, 560, 40, 40}));
    EXPECT_EQ(overlay.immediateDrawList().quads[0].texture.get(), texture);
    overlay.endImmediatePass();
    // Nothing is held after the pass.
    EXPECT_TRUE(overlay.immediateDrawList().empty());
}

}  // namespace
}  // namespace platform
