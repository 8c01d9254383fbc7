#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/frame_clock.h"
#include "platform/gpu/compute_program.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"
#include "platform/gpu/shader_program.h"
#include "platform/gpu/texture.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

constexpr const char* kLitTextured = R"(#version 450 core
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 3) in vec3 a_normal;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
out vec2 v_uv;
out vec3 v_normal;
void main() {
    v_uv = a_uv;
    v_normal = mat3(_ObjectToWorld) * a_normal;
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_uv;
in vec3 v_normal;
uniform sampler2D _MainTex;
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientColor;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    float lit = max(dot(normalize(v_normal), -_LightDirection.xyz), 0.0);
    vec4 t = texture(_MainTex, v_uv) * _Color;
    fragColor = vec4(t.rgb * (_AmbientColor.rgb + _LightColor.rgb * lit), t.a);
}
#endif
)";

constexpr const char* kGradientKernel = R"(#version 450 core
#pragma kernel Gradient
layout(rgba8) uniform image2D Result;
uniform float m_blue;
#ifdef KERNEL_Gradient
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(Result);
    if (p.x >= size.x || p.y >= size.y) return;
    imageStore(Result, p, vec4(float(p.x) / float(size.x - 1), 0.0, m_blue, 1.0));
}
#endif
)";

// A quad of the given size in the x-y plane, facing -Z (towards a camera at negative z).
std::shared_ptr<Mesh> quad(float w, float h) {
    auto mesh = std::make_shared<Mesh>();
    mesh->setPositions({{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}});
    mesh->setUv0({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    mesh->setNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    mesh->setTriangles({0, 2, 1, 1, 2, 3});
    return mesh;
}

SceneObject& addQuad(Scene& scene, const std::string& name, Vec3 at, float size, std::shared_ptr<Material> material,
                     int layer) {
    SceneObject& o = scene.create(name);
    o.addComponent<MeshFilter>().setMesh(quad(size, size));
    o.addComponent<MeshRenderer>().setMaterial(std::move(material));
    o.transform().setPosition(at);
    o.setLayer(layer);
    return o;
}

Color pixel(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Counts frames and fixed steps from a frame task.
struct TaskLog {
    int frames = 0;
    int fixed = 0;
    long long endedAtFrame = -1;
};

Task waitFramesThenFixedSteps(TaskLog& log) {
    for (int i = 0; i < 3; ++i) {
        co_await nextFrame();
        ++log.frames;
    }
    for (int i = 0; i < 5; ++i) {
        co_await nextFixedStep();
        ++log.fixed;
    }
    log.endedAtFrame = frameClock().frameCount();
}

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        EngineConfig config;
        config.headless = true;
        config.screenWidth = 160;
        config.screenHeight = 120;
        auto created = Engine::create(config);
        if (!created) GTEST_SKIP() << created.message();
        engine = std::move(*created);
    }
    std::unique_ptr<Engine> engine;
};

}  // namespace

// One scene exercises the whole loop: a lit, textured mesh seen by a perspective camera into a
// target, that target shown on a quad seen by a second camera into another target, which an
// orthographic camera shows on the screen beside a quad showing what a compute kernel wrote;
// and a frame task that waits on frames and then on fixed steps.
TEST_F(FrameLoop, RendersTargetsThenTheScreenAndRunsTasks) {
    Scene& scene = engine->scene();
    auto lit = ShaderProgram::fromText("litTextured", kLitTextured);
    ASSERT_TRUE(lit) << lit.message();

    Image checker(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint8_t v = ((x + y) % 2) ? 255 : 64;
            std::uint8_t* p = checker.at(x, y);
            p[0] = v, p[1] = v, p[2] = v, p[3] = 255;
        }
    auto checkerTexture = *CpuImage::fromImage(checker);

    auto firstTarget = *RenderTarget::create(64, 64, {false, true, TextureWrap::Clamp, TextureFilter::Bilinear});
    auto secondTarget = *RenderTarget::create(64, 64, {false, true, TextureWrap::Clamp, TextureFilter::Bilinear});
    auto computed = *RenderTarget::create(32, 32, {true, false, TextureWrap::Clamp, TextureFilter::Point});

    // Layer 8: the lit mesh, seen in perspective into the first target.
    auto litMaterial = std::make_shared<Material>(*lit);
    litMaterial->setTexture("_MainTex", checkerTexture);
    litMaterial->setColor("_Color", {1, 0.5f, 0.25f, 1});
    addQuad(scene, "mesh", {0, 0, 0}, 2, litMaterial, 8);
    SceneObject& perspective = scene.create("perspective");
    perspective.transform().setPosition({0, 0, -3});
    Camera& persp = perspective.addComponent<Camera>();
    persp.orthographic = false;
    persp.fieldOfView = 60;
    persp.cullingMask = layerBit(8);
    persp.backgroundColor = {0, 0, 0, 1};
    persp.setTargetTexture(firstTarget);
    persp.depth = 1;  // before the relay camera, which shows this target

    // Layer 9: a quad showing the first target, seen into the second target.
    auto relayMaterial = std::make_shared<Material>(gpu::copyProgram());
    relayMaterial->setTexture("_MainTex", firstTarget);
    addQuad(scene, "relayQuad", {100, 0, 0}, 1.2f, relayMaterial, 9);
    SceneObject& relay = scene.create("relay");
    relay.transform().setPosition({100, 0, -5});
    Camera& relayCam = relay.addComponent<Camera>();
    relayCam.orthographicSize = 1;
    relayCam.cullingMask = layerBit(9);
    relayCam.backgroundColor = {0, 0, 1, 1};
    relayCam.setTargetTexture(secondTarget);
    relayCam.depth = 2;

    // Layer 10: on the screen, the second target on the left and the computed picture on the right.
    auto shownMaterial = std::make_shared<Material>(gpu::copyProgram());
    shownMaterial->setTexture("_MainTex", secondTarget);
    auto computedMaterial = std::make_shared<Material>(gpu::copyProgram());
    computedMaterial->setTexture("_MainTex", computed);
    addQuad(scene, "shown", {-2, 0, 0}, 3, shownMaterial, 10);
    addQuad(scene, "computed", {2, 0, 0}, 3, computedMaterial, 10);
    SceneObject& screenCamera = scene.create("screenCamera");
    screenCamera.transform().setPosition({0, 0, -10});
    Camera& ortho = screenCamera.addComponent<Camera>();
    ortho.orthographicSize = 3;
    ortho.cullingMask = layerBit(10);
    ortho.backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    ortho.depth = -5;  // lower than the target cameras, but screen cameras still render last

    SceneObject& lightObject = scene.create("light");
    lightObject.addComponent<Light>().color = {1, 1, 1, 1};
    lightObject.transform().setEulerAngles({0, 0, 0});  // shines along +Z, onto the mesh
    scene.setAmbientColor({0.2f, 0.2f, 0.2f, 1});

    auto kernel = ComputeProgram::fromText("gradient", kGradientKernel);
    ASSERT_TRUE(kernel) << kernel.message();
    (*kernel)->setFloat("m_blue", 0.5f);
    (*kernel)->setTexture(0, "Result", computed);
    (*kernel)->dispatch((*kernel)->findKernel("Gradient"), 4, 4);

    TaskLog log;
    scene.tasks().start(waitFramesThenFixedSteps(log), &lightObject);
    for (int i = 0; i < 12; ++i) engine->runFrame();
    EXPECT_EQ(log.frames, 3);
    EXPECT_EQ(log.fixed, 5);
    // Three frames, then five fixed steps at 50 a second on 60 frames a second: frame 9 or 10.
    EXPECT_GE(log.endedAtFrame, 8);
    EXPECT_LE(log.endedAtFrame, 10);

    Image shot = gpu::readScreen();
    ASSERT_EQ(shot.width, 160);
    ASSERT_EQ(shot.height, 120);
    // The screen maps 20 pixels to a unit. Left quad (pixels 10..70 by 30..90): the relay
    // camera's blue background around the perspective view of the lit, tinted checker; the
    // middle is the mesh, warm and lit (red above green above blue). Right quad (90..150).
    Color centreLeft = pixel(shot, 40, 60);
    EXPECT_GT(centreLeft.r, 0.2f);
    EXPECT_GT(centreLeft.r, centreLeft.g);
    EXPECT_GT(centreLeft.g, centreLeft.b);
    Color cornerOfLeft = pixel(shot, 16, 36);  // inside the shown quad, outside the mesh's view
    EXPECT_GT(cornerOfLeft.b, 0.9f);
    // Right quad: the kernel's gradient, red rising to the right, blue half.
    Color rightLow = pixel(shot, 110, 60);
    Color rightHigh = pixel(shot, 145, 60);
    EXPECT_NEAR(rightLow.b, 0.5f, 0.02f);
    EXPECT_GT(rightHigh.r, rightLow.r + 0.3f);
    // Between and around the quads: the screen camera's background.
    Color between = pixel(shot, 80, 5);
    EXPECT_NEAR(between.r, 0.1f, 0.02f);
}

TEST_F(FrameLoop, DepthAndTransparentOrder) {
    Scene& scene = engine->scene();
    auto lit = ShaderProgram::fromText("litTextured", kLitTextured);
    ASSERT_TRUE(lit) << lit.message();
    auto white = *CpuImage::create(1, 1);
    white->pixels().pixels = {255, 255, 255, 255};
    white->apply();
    auto makeMaterial = [&](Color c, bool transparent) {
        auto m = std::make_shared<Material>(*lit);
        m->setTexture("_MainTex", white);
        m->setColor("_Color", c);
        if (transparent) {
            m->state().transparent = true;
            m->state().blend = BlendMode::Alpha;
            m->state().depthWrite = false;
        }
        return m;
    };
    // Opaque: the near red quad is made first, the far green one after; depth keeps red in front.
    addQuad(scene, "nearRed", {-2, 0, 1}, 2, makeMaterial({1, 0, 0, 1}, false), 0);
    addQuad(scene, "farGreen", {-2, 0, 3}, 3, makeMaterial({0, 1, 0, 1}, false), 0);
    // Transparent: made near first, far second; drawn far first, so the near one tints last.
    addQuad(scene, "nearBlue", {2, 0, 1}, 2, makeMaterial({0, 0, 1, 0.5f}, true), 0);
    addQuad(scene, "farRed", {2, 0, 3}, 3, makeMaterial({1, 0, 0, 0.5f}, true), 0);
    SceneObject& cam = scene.create("camera");
    cam.transform().setPosition({0, 0, -10});
    Camera& c = cam.addComponent<Camera>();
    c.orthographicSize = 3;
    c.backgroundColor = {0, 0, 0, 1};
    scene.create("light").addComponent<Light>().color = {1, 1, 1, 1};
    scene.setAmbientColor({0, 0, 0, 1});

    engine->runFrame();
    Image shot = gpu::readScreen();
    Color opaque = pixel(shot, 27, 60);
    EXPECT_GT(opaque.r, 0.9f);
    EXPECT_LT(opaque.g, 0.1f);
    Color blended = pixel(shot, 133, 60);
    // Far red at half over black, then near blue at half over that: (0.25, 0, 0.5).
    EXPECT_NEAR(blended.r, 0.25f, 0.03f);
    EXPECT_NEAR(blended.b, 0.5f, 0.03f);
}

TEST_F(FrameLoop, HeadlessFramesAdvanceTheClockByExactlyASixtieth) {
    for (int i = 0; i < 60; ++i) engine->runFrame();
    EXPECT_NEAR(frameClock().time(), 1.0, 1e-9);
    EXPECT_EQ(frameClock().fixedStepCount(), 50);
    EXPECT_EQ(engine->frameIndex(), 60);
}

TEST_F(FrameLoop, DestroyedObjectsGoAtTheEndOfTheFrame) {
    Scene& scene = engine->scene();
    struct Destroyer : Component {
        void frameStep() override {
            SceneObject* victim = scene().find("victim");
            if (victim) scene().destroy(victim);
            sawVictimAfterDestroy = victim && scene().findAny("victim") == nullptr && victim->name() == "victim";
        }
        bool sawVictimAfterDestroy = false;
    };
    scene.create("victim");
    auto& d = scene.create("destroyer").addComponent<Destroyer>();
    engine->runFrame();
    EXPECT_TRUE(d.sawVictimAfterDestroy);
    EXPECT_EQ(scene.objects().size(), 1u);
}
