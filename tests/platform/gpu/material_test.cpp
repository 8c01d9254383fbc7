/*
 * Sets properties on materials, draws with them and checks the resulting colour, so that a value
 * is followed from the setter to the shader. Where a material leaves a uniform unset, the value
 * comes from the globals, which the tests share and must clean up. Names that the program does not
 * declare are handled in two ways: they throw in strict mode, and are logged and kept when a
 * LenientPropertyNames object is in place.
 */
#include "platform/gpu/material.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/gpu/gpu.h"
#include "tests/support/gpu_fixture.h"

using namespace platform;
using testing_support::GpuTest;
using testing_support::makeProgram;
using testing_support::makeTarget;
using testing_support::pixelAt;

namespace {

constexpr const char* kTint = R"(
uniform vec4 _Color;
uniform float m_gain;
out vec4 fragColor;
void main() { fragColor = vec4(_Color.rgb * m_gain, 1.0); })";

// Each call makes a target of its own, so nothing carries over from an earlier draw. One pixel is
// enough because the programs drawn this way give the same colour everywhere.
Color drawnBy(const Material& material) {
    auto dest = makeTarget(2, 2);
    gpu::blit(nullptr, *dest, &material);
    return pixelAt(readTexture(*dest), 0, 0);
}

}  // namespace

TEST_F(GpuTest, MaterialCopiesAreIndependent) {
    Material a(makeProgram("tint", kTint));
    a.setColor("_Color", {1, 0, 0, 1});
    a.setFloat("m_gain", 0.5f);
    a.state().blend = BlendMode::Opaque;
    // Everything set on b from here on, values and render state alike, must leave a as it was.
    Material b = a;
    b.setColor("_Color", {0, 1, 0, 1});
    b.setFloat("m_gain", 1.0f);
    b.state().blend = BlendMode::Alpha;
    EXPECT_EQ(a.getColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_EQ(a.state().blend, BlendMode::Opaque);
    EXPECT_COLOR_NEAR(drawnBy(a), Color(0.5f, 0, 0, 1));
    // Alpha blending changes nothing here: the program writes an alpha of 1, so the destination
    // does not show through.
    EXPECT_COLOR_NEAR(drawnBy(b), Color(0, 1, 0, 1));
    // Assignment has to copy as the constructor does: a takes the gain of 1 and keeps it when b
    // drops to 0.
    a = b;
    b.setFloat("m_gain", 0.0f);
    EXPECT_FLOAT_EQ(a.getFloat("m_gain"), 1.0f);
}

TEST_F(GpuTest, GlobalsFillWhatTheMaterialLeavesUnset) {
    Material own(makeProgram("tint", kTint));
    own.setColor("_Color", {0, 0, 1, 1});
    own.setFloat("m_gain", 0.5f);
    // Shares the program with the first material and sets the same colour, so the missing m_gain
    // is the only difference between the two draws.
    Material fallsBack(own.program());
    fallsBack.setColor("_Color", {0, 0, 1, 1});
    gpu::setGlobalFloat("m_gain", 1.0f);
    // The material's own 0.5 wins over the global 1, while the other material falls back to the
    // global and comes out at full blue.
    EXPECT_COLOR_NEAR(drawnBy(own), Color(0, 0, 0.5f, 1));
    EXPECT_COLOR_NEAR(drawnBy(fallsBack), Color(0, 0, 1, 1));
    // Globals outlast the test, so the value is taken out again.
    gpu::globals().remove("m_gain");
}

TEST_F(GpuTest, PropertiesOutliveAProgramThatLacksThem) {
    // The first program declares neither property, so setting them under strict names would throw.
    testing_support::LenientPropertyNames lenient;
    Material material(makeProgram("plain", "out vec4 c;\nvoid main() { c = vec4(0, 0, 0, 1); }"));
    material.setColor("_Color", {1, 1, 0, 1});
    material.setFloat("m_gain", 1.0f);
    // The two questions differ: isSet looks at the values the material holds, hasProperty at what
    // its program declares.
    EXPECT_TRUE(material.isSet("_Color"));
    EXPECT_FALSE(material.hasProperty("_Color"));
    EXPECT_COLOR_NEAR(drawnBy(material), Color(0, 0, 0, 1));
    // The values set earlier must reach the new program without being set again, giving yellow
    // times a gain of 1.
    material.setProgram(makeProgram("tint", kTint));
    EXPECT_TRUE(material.hasProperty("_Color"));
    EXPECT_COLOR_NEAR(drawnBy(material), Color(1, 1, 0, 1));
}

TEST_F(GpuTest, AnUnknownPropertyIsAnErrorInStrictMode) {
    Material material(makeProgram("tint", kTint));
    EXPECT_THROW(material.setFloat("m_gian", 1), std::logic_error);
    EXPECT_THROW(material.setTexture("_MainTexx", nullptr), std::logic_error);
    // A name the program does declare passes, so the throws above come from the spelling.
    EXPECT_NO_THROW(material.setColor("_Color", {1, 1, 1, 1}));
    // Caught by hand because the text matters: it must quote both the program and the property.
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        material.setVector("_Colour", {});
        ADD_FAILURE() << "no error for _Colour";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"tint\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"_Colour\""), std::string::npos) << e.what();
    }
}

TEST_F(GpuTest, AnUnknownPropertyIsLoggedOncePerProgramAndName) {
    testing_support::LenientPropertyNames lenient;
    Material material(makeProgram("warnOnce", kTint));
    ::testing::internal::CaptureStderr();
    material.setFloat("m_misspelt", 1);
    material.setFloat("m_misspelt", 2);
    // The copy uses the same program, so its use of the name must not be logged a second time.
    Material copy = material;
    copy.setFloat("m_misspelt", 3);
    std::string log = ::testing::internal::GetCapturedStderr();
    std::size_t first = log.find("m_misspelt");
    ASSERT_NE(first, std::string::npos) << log;
    // The search resumes just past the first hit; finding nothing more proves that three calls
    // left a single mention.
    EXPECT_EQ(log.find("m_misspelt", first + 1), std::string::npos) << log;
    EXPECT_NE(log.find("warnOnce"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(material.getFloat("m_misspelt"), 2);  // kept all the same
}

TEST_F(GpuTest, TextureScaleAndOffsetReachTheProgram) {
    auto source = *CpuImage::fromImage(testing_support::solidImage(2, 1, {0, 0, 0, 1}));
    // The pixel is edited on the CPU side, so apply() must follow for the texture to show it.
    source->pixels().at(1, 0)[0] = 255;  // left black, right red
    source->apply();
    source->setFilter(TextureFilter::Point);
    Material material(makeProgram("scaled", R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
out vec4 c;
void main() { c = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw); })"));
    // Half the width, moved right: every pixel samples the right half.
    material.setTextureScaleOffset("_MainTex", {0.5f, 1}, {0.5f, 0});
    // Scale is packed into x and y, offset into z and w, the order in which the shader reads
    // _MainTex_ST.
    EXPECT_EQ(material.textureScaleOffset("_MainTex"), Vec4(0.5f, 1, 0.5f, 0));
    auto dest = makeTarget(4, 1);
    gpu::blit(source.get(), *dest, &material);
    // The first of 4 pixels has u = 0.125, which becomes 0.125 * 0.5 + 0.5 = 0.5625 and falls in
    // the red texel. Unscaled it would fall in the black one.
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*dest), 0, 0), Color(1, 0, 0, 1));
}

TEST_F(GpuTest, ValuesConvertToTheTypeTheProgramDeclares) {
    // A float array fills a vector array packed; an int fills a float and an unsigned; a colour
    // fills a vec3.
    Material material(makeProgram("converting", R"(
uniform vec4 m_pair[2];
uniform float m_fromInt;
uniform uint m_count;
uniform vec3 m_rgb;
out vec4 c;
void main() { c = vec4(m_pair[1].y, m_fromInt / 4.0, float(m_count) / 8.0, m_rgb.b); })"));
    // Eight floats fill two vec4s in order, so index 5 is m_pair[1].y.
    material.setFloatArray("m_pair", {0, 0, 0, 0, 0, 0.5f, 0, 0});
    material.setInt("m_fromInt", 1);
    material.setInt("m_count", 2);
    material.setColor("m_rgb", {0, 0, 0.75f, 1});
    // The channels carry one conversion each: 0.5 from the array, 1 / 4 = 0.25, 2 / 8 = 0.25, and
    // the 0.75 blue of the colour.
    EXPECT_COLOR_NEAR(drawnBy(material), Color(0.5f, 0.25f, 0.25f, 0.75f));
}
