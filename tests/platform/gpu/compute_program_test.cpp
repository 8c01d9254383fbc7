/*
 * Compiles one text that holds three compute kernels and checks how they are found, fed and run.
 * The usual path is to look up a kernel's index by name, bind values and textures, dispatch a
 * number of groups and read the target back to the CPU. Texture bindings belong to a kernel index,
 * while a float can be set for the whole program or for one kernel. The last test covers text that
 * does not compile and names that the program does not declare.
 */
#include "platform/gpu/compute_program.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/gpu/texture.h"
#include "tests/support/gpu_fixture.h"

using namespace platform;
using testing_support::GpuTest;
using testing_support::makeTarget;
using testing_support::meanColor;
using testing_support::pixelAt;

namespace {

// Each main() sits behind its own KERNEL_ define, so the text can be compiled once per kernel with
// a single entry point, while the uniforms and outside() are shared. outside() drops the threads
// beyond the image, which occur when the image size is not a multiple of the local size.
constexpr const char* kKernels = R"(#version 450 core
#pragma kernel Fill
#pragma kernel Double
#pragma kernel CopyIn
uniform float m_value;
uniform sampler2D m_source;
layout(rgba8) uniform image2D Result;
bool outside(ivec2 p) { return any(greaterThanEqual(p, imageSize(Result))); }
#ifdef KERNEL_Fill
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (outside(p)) return;
    imageStore(Result, p, vec4(m_value, 0.0, 0.0, 1.0));
}
#endif
#ifdef KERNEL_Double
layout(local_size_x = 4, local_size_y = 2, local_size_z = 1) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (outside(p)) return;
    vec4 c = imageLoad(Result, p);
    imageStore(Result, p, vec4(c.r * 2.0, 0.0, 0.0, 1.0));
}
#endif
#ifdef KERNEL_CopyIn
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (outside(p)) return;
    imageStore(Result, p, texelFetch(m_source, p, 0));
}
#endif
)";

}  // namespace

TEST_F(GpuTest, KernelsAreFoundByNameWithTheirOwnLocalSize) {
    auto compute = ComputeProgram::fromText("kernels", kKernels);
    ASSERT_TRUE(compute) << compute.message();
    auto& k = *compute;
    EXPECT_EQ(k->findKernel("Fill"), 0);
    EXPECT_EQ(k->findKernel("Double"), 1);
    EXPECT_EQ(k->findKernel("CopyIn"), 2);
    EXPECT_EQ(k->findKernel("Missing"), -1);
    EXPECT_EQ(k->findKernel("fill"), -1);
    EXPECT_EQ(k->groupSize(0).x, 8);
    EXPECT_EQ(k->groupSize(1).x, 4);
    EXPECT_EQ(k->groupSize(1).y, 2);
    // The index that a failed lookup returns may be passed on: it gives a size of 0.
    EXPECT_EQ(k->groupSize(-1).x, 0);
}

TEST_F(GpuTest, KernelsWriteARandomWriteTargetAndLaterKernelsSeeIt) {
    auto compute = ComputeProgram::fromText("kernels", kKernels);
    ASSERT_TRUE(compute) << compute.message();
    auto& k = *compute;
    auto out = makeTarget(20, 12, {.randomWrite = true});
    const int fill = k->findKernel("Fill"), twice = k->findKernel("Double");
    k->setFloat("m_value", 0.25f);
    // Both kernels need the target bound under their own index, although they name the same image.
    k->setTexture(fill, "Result", out);
    k->setTexture(twice, "Result", out);
    k->dispatch(fill, 3, 2);   // 24 x 16 threads cover 20 x 12
    k->dispatch(twice, 5, 6);  // 20 x 12 exactly
    k->dispatch(-1, 1, 1);     // a missing kernel does nothing
    Image img = readTexture(*out);
    // Fill writes 0.25 and Double reads it back and stores 0.5. This holds only if the second
    // dispatch sees what the first one wrote.
    EXPECT_COLOR_NEAR(meanColor(img, 0, 0, 20, 12), Color(0.5f, 0, 0, 1));

    // A value set for one kernel overrides the shared one there only.
    k->setFloat(fill, "m_value", 1.0f);
    k->dispatch(fill, 3, 2);
    // The last pixel is the one to look at: it is reached only because the groups were rounded up,
    // 3 x 8 = 24 across and 2 x 8 = 16 down.
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*out), 19, 11), Color(1, 0, 0, 1));
}

TEST_F(GpuTest, KernelsSampleTexturesBoundToSamplers) {
    auto compute = ComputeProgram::fromText("kernels", kKernels);
    ASSERT_TRUE(compute) << compute.message();
    auto& k = *compute;
    auto source = *CpuImage::fromImage(testing_support::solidImage(16, 16, {0, 0.5f, 1, 1}));
    auto out = makeTarget(16, 16, {.randomWrite = true});
    const int copyIn = k->findKernel("CopyIn");
    k->setTexture(copyIn, "m_source", source);
    k->setTexture(copyIn, "Result", out);
    // 2 x 2 groups of 8 x 8 threads cover the 16 x 16 target exactly.
    k->dispatch(copyIn, 2, 2);
    EXPECT_COLOR_NEAR(meanColor(readTexture(*out), 0, 0, 16, 16), Color(0, 0.5f, 1, 1));
}

TEST_F(GpuTest, ComputeProgramErrorsAndUnknownNames) {
    auto noKernel = ComputeProgram::fromText("empty", "#version 450 core\nvoid main() {}\n");
    ASSERT_FALSE(noKernel);
    EXPECT_NE(noKernel.message().find("\"empty\""), std::string::npos) << noKernel.message();

    // The text is sound up to the call of nope(), so the message has to name the program and the
    // kernel as "broken/Bad" and carry the driver's own complaint.
    auto broken = ComputeProgram::fromText("broken",
                                           "#version 450 core\n#pragma kernel Bad\n#ifdef KERNEL_Bad\n"
                                           "layout(local_size_x = 1) in;\nvoid main() { nope(); }\n#endif\n");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.message().find("broken/Bad"), std::string::npos) << broken.message();
    EXPECT_NE(broken.message().find("nope"), std::string::npos) << broken.message();

    auto compute = ComputeProgram::fromText("kernels", kKernels);
    ASSERT_TRUE(compute) << compute.message();
    // Both names are misspelt on purpose; an undeclared name throws here instead of being ignored.
    EXPECT_THROW((*compute)->setFloat("m_valeu", 1), std::logic_error);
    EXPECT_THROW((*compute)->setTexture(0, "Reslut", nullptr), std::logic_error);
}
