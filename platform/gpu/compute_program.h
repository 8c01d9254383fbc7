#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/gpu/property_block.h"
#include "platform/gpu/shader_program.h"

namespace platform {

// A compute program of several kernels. The text names its kernels on lines
// "#pragma kernel NAME"; each kernel is compiled alone with "#define KERNEL_NAME" after the
// #version line, so its layout line (its own local size) and main() sit in
// "#ifdef KERNEL_NAME ... #endif" while shared declarations stay outside:
//
//   #version 450 core
//   #pragma kernel Clear
//   layout(rgba8) uniform image2D Result;
//   #ifdef KERNEL_Clear
//   layout(local_size_x = 8, local_size_y = 8) in;
//   void main() { imageStore(Result, ivec2(gl_GlobalInvocationID.xy), vec4(0)); }
//   #endif
//
// Values set on the program reach every kernel; values set for one kernel override them
// there. A texture given to an image2D uniform is bound as rgba8 for reading and writing (a
// random-write render target), one given to a sampler2D is sampled. A name that no kernel (or
// not the given kernel) declares is reported as Material reports its names.
class ComputeProgram {
public:
    static Result<std::shared_ptr<ComputeProgram>> fromText(const std::string& name, const std::string& text);

    const std::string& name() const { return m_name; }
    // -1 when the program has no kernel of that name.
    int findKernel(const std::string& kernel) const;
    bool hasKernel(const std::string& kernel) const { return findKernel(kernel) >= 0; }
    const std::vector<std::string>& kernelNames() const { return m_kernelNames; }

    void setFloat(const std::string& name, float v) { setShared(name, v); }
    void setInt(const std::string& name, int v) { setShared(name, v); }
    void setVector(const std::string& name, Vec4 v) { setShared(name, v); }
    void setFloatArray(const std::string& name, std::vector<float> v) { setShared(name, std::move(v)); }
    void setTexture(int kernel, const std::string& name, std::shared_ptr<const Texture> texture);
    void setFloat(int kernel, const std::string& name, float v);
    void setInt(int kernel, const std::string& name, int v);
    void setVector(int kernel, const std::string& name, Vec4 v);
    void setFloatArray(int kernel, const std::string& name, std::vector<float> v);

    struct GroupSize {
        int x = 1, y = 1, z = 1;
    };
    // The local size a kernel declares; {0, 0, 0} for a kernel index out of range.
    GroupSize groupSize(int kernel) const;
    // The uniforms of one kernel's program (nullptr out of range).
    const GlProgram* kernelProgram(int kernel) const;

    // Runs the kernel over groups; the writes are visible to every later draw, dispatch and
    // read-back. A kernel index out of range does nothing.
    void dispatch(int kernel, int groupsX, int groupsY, int groupsZ = 1);

private:
    ComputeProgram() = default;
    void setShared(const std::string& name, PropertyValue value);
    void setForKernel(int kernel, const std::string& name, PropertyValue value);

    struct Kernel {
        std::unique_ptr<GlProgram> program;
        PropertyBlock values;
        GroupSize groupSize;
    };
    std::string m_name;
    std::vector<std::string> m_kernelNames;
    std::vector<Kernel> m_kernels;
    PropertyBlock m_shared;
};

}  // namespace platform
