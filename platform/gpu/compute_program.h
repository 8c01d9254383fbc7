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
// #version line, so its layout line and main() sit in "#ifdef KERNEL_NAME ... #endif".
// Numbers set on the program reach every kernel; textures are set per kernel. A random-write
// render target goes to an image2D uniform (rgba8), any texture to a sampler2D.
class ComputeProgram {
public:
    static Result<std::shared_ptr<ComputeProgram>> fromText(const std::string& name, const std::string& text);

    const std::string& name() const { return m_name; }
    // -1 when the program has no kernel of that name.
    int findKernel(const std::string& kernel) const;
    bool hasKernel(const std::string& kernel) const { return findKernel(kernel) >= 0; }
    const std::vector<std::string>& kernelNames() const { return m_kernelNames; }

    void setFloat(const std::string& name, float v) { m_shared.set(name, v); }
    void setInt(const std::string& name, int v) { m_shared.set(name, v); }
    void setVector(const std::string& name, Vec4 v) { m_shared.set(name, v); }
    void setFloatArray(const std::string& name, std::vector<float> v) { m_shared.set(name, std::move(v)); }
    void setTexture(int kernel, const std::string& name, std::shared_ptr<const Texture> texture);

    // Runs the kernel over groups; the writes are visible to every later draw, dispatch and
    // read-back. A kernel index out of range does nothing.
    void dispatch(int kernel, int groupsX, int groupsY, int groupsZ = 1);

private:
    ComputeProgram() = default;
    struct Kernel {
        std::unique_ptr<GlProgram> program;
        PropertyBlock textures;
    };
    std::string m_name;
    std::vector<std::string> m_kernelNames;
    std::vector<Kernel> m_kernels;
    PropertyBlock m_shared;
};

}  // namespace platform
