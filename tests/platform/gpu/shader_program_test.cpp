/*
 * Builds shader programs from text and checks both the errors and what a finished program reports
 * about itself. ShaderProgram::fromText is called directly where a failure is expected, because
 * its result carries the message; programs meant to work go through makeProgram. One text serves
 * both stages, split by the VERTEX and FRAGMENT defines. The later tests cover uniforms, includes
 * and variants, which are chosen by the value a material holds for the switch when it is drawn.
 */
#include "platform/gpu/shader_program.h"

#include <gtest/gtest.h>

#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"
#include "tests/support/gpu_fixture.h"

using namespace platform;
using testing_support::GpuTest;
using testing_support::makeProgram;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(GpuTest, ACompileErrorNamesTheProgramTheStageAndQuotesTheDriver) {
    // Only the fragment part is wrong, so a message that names FRAGMENT has told the two stages
    // apart.
    auto broken =
        ShaderProgram::fromText("brushTip",
                                "#version 450 core\n"
                                "#ifdef VERTEX\nvoid main() { gl_Position = vec4(0); }\n#endif\n"
                                "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = undefinedThing; }\n#endif\n");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(contains(broken.message(), "\"brushTip\"")) << broken.message();
    EXPECT_TRUE(contains(broken.message(), "FRAGMENT")) << broken.message();
    EXPECT_TRUE(contains(broken.message(), "undefinedThing")) << broken.message();
}

TEST_F(GpuTest, ALinkErrorNamesTheProgramAndQuotesTheDriver) {
    // The fragment stage reads a varying the vertex stage never writes.
    auto broken = ShaderProgram::fromText("mismatch",
                                          "#version 450 core\n"
                                          "#ifdef VERTEX\nvoid main() { gl_Position = vec4(0); }\n#endif\n"
                                          "#ifdef FRAGMENT\nin vec3 v_missing;\nout vec4 c;\n"
                                          "void main() { c = vec4(v_missing, 1); }\n#endif\n");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(contains(broken.message(), "\"mismatch\"")) << broken.message();
    EXPECT_TRUE(contains(broken.message(), "link")) << broken.message();
    EXPECT_TRUE(contains(broken.message(), "v_missing")) << broken.message();
}

TEST_F(GpuTest, ErrorLinesPointIntoTheTextAsWritten) {
    // The define inserted after #version must not shift the driver's line numbers.
    auto broken = ShaderProgram::fromText("lines",
                                          "#version 450 core\n"         // 1
                                          "#ifdef VERTEX\n"             // 2
                                          "void main() {\n"             // 3
                                          "  gl_Position = nothing;\n"  // 4
                                          "}\n#endif\n");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(contains(broken.message(), ":4(")) << broken.message();
}

TEST_F(GpuTest, ActiveUniformsAreListedWithKindAndArraySize) {
    // main() uses every uniform, since a compiler may drop unused ones and they would then not be
    // active. Reading u_weights[5], the last element, keeps the whole array in use; a driver may
    // otherwise report a shorter one.
    auto program = makeProgram("uniforms", R"(
uniform float u_float;
uniform int u_int;
uniform vec2 u_vec2;
uniform vec4 u_vec4;
uniform mat4 u_matrix;
uniform float u_weights[6];
uniform sampler2D u_texture;
out vec4 c;
void main() {
    c = u_vec4 * u_float * float(u_int) + vec4(u_vec2, 0, 0) + u_matrix[0] + texture(u_texture, vec2(0)) + u_weights[5];
})");
    ASSERT_TRUE(program);
    struct Expected {
        const char* name;
        UniformKind kind;
        int arraySize;
    };
    // _MatrixVP does not appear in the text above, yet it must be active as well. A plain uniform
    // counts as an array of 1.
    for (const Expected& e : {Expected{"u_float", UniformKind::Float, 1},
                              {"u_int", UniformKind::Int, 1},
                              {"u_vec2", UniformKind::Vec2, 1},
                              {"u_vec4", UniformKind::Vec4, 1},
                              {"u_matrix", UniformKind::Mat4, 1},
                              {"u_weights", UniformKind::Float, 6},
                              {"u_texture", UniformKind::Sampler, 1},
                              {"_MatrixVP", UniformKind::Mat4, 1}}) {
        const UniformInfo* u = program->gl().uniform(e.name);
        ASSERT_NE(u, nullptr) << e.name;
        EXPECT_EQ(u->kind, e.kind) << e.name;
        EXPECT_EQ(u->arraySize, e.arraySize) << e.name;
        EXPECT_GE(u->location, 0) << e.name;
    }
}

TEST_F(GpuTest, DeclaredNamesCountEvenWhenTheCompilerDropsThem) {
    // None of these uniforms is used in main(), so the names have to come from the text and not
    // from the list of active uniforms. The declarations cover a comma list, an array, an initial
    // value and a layout qualifier.
    auto program = makeProgram("declared", R"(
uniform float u_unused, u_second[3], u_third = 1.0;
layout(location = 7) uniform vec4 u_placed;
// uniform float u_commented;
/* uniform float u_blockComment; */
out vec4 c;
void main() { c = vec4(1); })");
    ASSERT_TRUE(program);
    for (const char* name : {"u_unused", "u_second", "u_third", "u_placed"})
        EXPECT_TRUE(program->gl().declares(name)) << name;
    // Names inside comments are not declarations, and a type word must not be taken for a name.
    for (const char* name : {"u_commented", "u_blockComment", "float", "vec4"})
        EXPECT_FALSE(program->gl().declares(name)) << name;
}

TEST_F(GpuTest, IncludesAreExpandedByName) {
    // Registered before the program that includes it is built, because the include is looked up by
    // this name.
    registerShaderInclude("test/colours.glsl", "vec4 testRed() { return vec4(1, 0, 0, 1); }");
    EXPECT_TRUE(
        makeProgram("including", "#include \"test/colours.glsl\"\nout vec4 c;\nvoid main() { c = testRed(); }"));
    // An include that was never registered must fail with both its own name and the program's, so
    // the faulty text can be found.
    auto missing = ShaderProgram::fromText("missingInclude", "#version 450 core\n#include \"nowhere.glsl\"\n");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(contains(missing.message(), "nowhere.glsl")) << missing.message();
    EXPECT_TRUE(contains(missing.message(), "\"missingInclude\"")) << missing.message();
}

namespace {

// A program of two modes chosen by "mode", listed as variants, and a third that is not.
const char* const kModes = R"(
#pragma variant mode 1 2
#ifdef VARIANT_mode
const int mode = VARIANT_mode;
#else
uniform int mode;
#endif
out vec4 fragColor;
void main() {
    switch (mode) {
        case 1: fragColor = vec4(1, 0, 0, 1); break;
        case 2: fragColor = vec4(0, 1, 0, 1); break;
        default: fragColor = vec4(0, 0, 1, 1); break;
    }
}
)";

}  // namespace

TEST_F(GpuTest, ModesListedAsVariantsRunAsProgramsOfTheirOwn) {
    std::shared_ptr<platform::ShaderProgram> program = testing_support::makeProgram("modes", kModes);
    ASSERT_TRUE(program);
    ASSERT_EQ(program->variantSwitches().size(), 1u);
    platform::Material material(program);
    EXPECT_TRUE(material.hasProperty("mode")) << "the switch is a property as before";
    auto target = testing_support::makeTarget(2, 2);
    // Reuses one material and one target, so only the value of mode differs between calls. The
    // bytes are divided by 255 to compare them as colours.
    auto drawnWith = [&](int mode) {
        material.setInt("mode", mode);
        platform::gpu::blit(nullptr, *target, &material);
        const platform::Image image = platform::readTexture(*target);
        const std::uint8_t* p = image.at(0, 0);
        return platform::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    };
    EXPECT_COLOR_NEAR(drawnWith(1), platform::Color(1, 0, 0, 1));
    EXPECT_COLOR_NEAR(drawnWith(2), platform::Color(0, 1, 0, 1));
    // One program for each listed value that has been drawn, 1 and 2.
    EXPECT_EQ(program->variantCount(), 2u);
    // An unlisted value runs the whole program, which reads the uniform.
    EXPECT_COLOR_NEAR(drawnWith(7), platform::Color(0, 0, 1, 1));
    // Going back to mode 1 after the unlisted 7 must give red again and leave the count at 2:
    // neither draw adds a variant.
    EXPECT_COLOR_NEAR(drawnWith(1), platform::Color(1, 0, 0, 1));
    EXPECT_EQ(program->variantCount(), 2u) << "a variant is built once";
}
