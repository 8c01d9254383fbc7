// What the renderer tells every program about the scene's lights.

#include <gtest/gtest.h>

#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/math/quat.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "tests/support/gpu_fixture.h"

using namespace platform;

namespace {

// The scene and the renderer are members of the derived fixture, so they are constructed after the
// GpuTest base and destroyed before it. Each test gets a fresh pair.
class Lighting : public testing_support::GpuTest {
protected:
    Scene scene;
    Renderer renderer;
    // Aims the light by rotating its object, since the direction comes from the transform and not
    // from a field of Light. Returns the component so a test can disable it or its object.
    Light& light(const char* name, Vec3 direction, Color colour, float intensity) {
        SceneObject& o = scene.create(name);
        o.transform().setRotation(Quat::lookRotation(direction.normalized()));
        Light& l = o.addComponent<Light>();
        l.color = colour;
        l.intensity = intensity;
        return l;
    }
    // Copies a float array out of the shared globals. An unset name or a value of another type
    // gives an empty vector, so check the size before indexing.
    std::vector<float> global(const char* name) {
        const PropertyValue* v = gpu::globals().find(name);
        const auto* values = v ? std::get_if<std::vector<float>>(v) : nullptr;
        return values ? *values : std::vector<float>{};
    }
};

}  // namespace

TEST_F(Lighting, EveryActiveLightReachesThePrograms) {
    light("key", {1, -1, 1}, {1, 0.5f, 0.25f, 1}, 0.5f);
    // The two excluded lights, one on an inactive object and one disabled itself, are created
    // between key and fill. Fill must therefore move up to slot 1 and leave no gap.
    Light& hidden = light("hidden", {0, 0, 1}, {1, 1, 1, 1}, 1);
    hidden.object().setActive(false);
    Light& off = light("off", {0, 0, 1}, {1, 1, 1, 1}, 1);
    off.setEnabled(false);
    light("fill", {-1, 0, 1}, {0.2f, 0.4f, 0.6f, 1}, 2);
    scene.setAmbientColor({0.3f, 0.3f, 0.3f, 1});
    renderer.publishLighting(scene);

    EXPECT_EQ(gpu::globals().getInt("_DirectionalLightCount"), 2);
    const std::vector<float> directions = global("_DirectionalLightDirections");
    const std::vector<float> colours = global("_DirectionalLightColors");
    // Four slots of four floats, whatever the count. Light i starts at index 4 * i, so [4] and [6]
    // are the x and z of fill.
    ASSERT_EQ(directions.size(), 16u);
    ASSERT_EQ(colours.size(), 16u);
    const Vec3 key = Vec3{1, -1, 1}.normalized(), fill = Vec3{-1, 0, 1}.normalized();
    EXPECT_NEAR(directions[0], key.x, 1e-5f);
    EXPECT_NEAR(directions[1], key.y, 1e-5f);
    EXPECT_NEAR(directions[4], fill.x, 1e-5f);
    EXPECT_NEAR(directions[6], fill.z, 1e-5f);
    // Colour times intensity.
    EXPECT_FLOAT_EQ(colours[0], 0.5f);
    EXPECT_FLOAT_EQ(colours[2], 0.125f);
    // Slot 1 is fill at intensity 2: 0.2 * 2 = 0.4 here and 0.6 * 2 = 1.2 for blue. Slot 2 is
    // unused and must be zero.
    EXPECT_FLOAT_EQ(colours[4], 0.4f);
    EXPECT_FLOAT_EQ(colours[6], 1.2f);
    EXPECT_FLOAT_EQ(colours[8], 0);
    // The single-light names keep the first one, for the programs that use one light.
    EXPECT_NEAR(gpu::globals().getVector("_LightDirection").x, key.x, 1e-5f);
    EXPECT_FLOAT_EQ(gpu::globals().getColor("_LightColor").r, 0.5f);
    EXPECT_FLOAT_EQ(gpu::globals().getColor("_AmbientColor").g, 0.3f);
}

TEST_F(Lighting, AtMostFourLightsAndNoneAtAll) {
    for (int i = 0; i < 6; ++i) light("l", {0, 0, 1}, {1, 1, 1, 1}, static_cast<float>(i));
    renderer.publishLighting(scene);
    EXPECT_EQ(gpu::globals().getInt("_DirectionalLightCount"), 4);
    // The intensities are 0 to 5 in creation order, and index 12 is the red of the fourth slot. A
    // value of 3 shows that the first four lights are kept, not the brightest.
    EXPECT_FLOAT_EQ(global("_DirectionalLightColors")[12], 3);

    Scene dark;
    // The globals still hold four lights from the call above, so publishing a scene without lights
    // has to overwrite them.
    renderer.publishLighting(dark);
    EXPECT_EQ(gpu::globals().getInt("_DirectionalLightCount"), 0);
    EXPECT_FLOAT_EQ(gpu::globals().getColor("_LightColor").r, 0);
}
