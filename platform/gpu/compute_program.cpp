/*
 * Builds one GL program per kernel from a single text and runs the kernels by index. fromText
 * collects the names first and then compiles the text once for each, so m_kernelNames and
 * m_kernels share one order and an index from findKernel fits both. The setters only store values,
 * either for the whole program or for one kernel. dispatch hands them to GL just before the run,
 * so a value must be set before the dispatch that needs it.
 */
#include "platform/gpu/compute_program.h"

#include <regex>

#include "platform/gpu/gl.h"

namespace platform {

Result<std::shared_ptr<ComputeProgram>> ComputeProgram::fromText(const std::string& name, const std::string& text) {
    std::shared_ptr<ComputeProgram> program(new ComputeProgram());
    program->m_name = name;
    static const std::regex pragma(R"((?:^|\n)[ \t]*#[ \t]*pragma[ \t]+kernel[ \t]+(\w+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pragma); it != std::sregex_iterator(); ++it) {
        std::string kernel = (*it)[1].str();
        if (program->findKernel(kernel) >= 0)
            return fail("compute program \"" + name + "\" names the kernel \"" + kernel + "\" twice");
        program->m_kernelNames.push_back(kernel);
    }
    if (program->m_kernelNames.empty())
        return fail("compute program \"" + name + "\" names no kernel (no \"#pragma kernel NAME\" line)");
    for (const std::string& kernel : program->m_kernelNames) {
        auto gl = GlProgram::link(name + "/" + kernel, text, {"KERNEL_" + kernel});
        // One kernel that does not link fails the whole program, so a finished program has every
        // kernel it names.
        if (!gl) return fail(gl.message());
        GLint size[3] = {1, 1, 1};
        // The size is declared in the kernel's own layout line, so it is asked of the linked
        // program.
        glGetProgramiv((*gl)->glName(), GL_COMPUTE_WORK_GROUP_SIZE, size);
        program->m_kernels.push_back({std::move(*gl), {}, {size[0], size[1], size[2]}});
    }
    return program;
}

int ComputeProgram::findKernel(const std::string& kernel) const {
    for (std::size_t i = 0; i < m_kernelNames.size(); ++i)
        if (m_kernelNames[i] == kernel) return static_cast<int>(i);
    return -1;
}

void ComputeProgram::setShared(const std::string& name, PropertyValue value) {
    bool declared = false;
    for (const Kernel& k : m_kernels) declared = declared || k.program->declares(name);
    // One kernel declaring the name is enough. An unknown name is reported but its value is stored
    // all the same.
    if (!declared) reportUnknownProperty(m_name, name);
    m_shared.set(name, std::move(value));
}

void ComputeProgram::setForKernel(int kernel, const std::string& name, PropertyValue value) {
    // A -1 from findKernel ends here, without a report.
    if (kernel < 0 || kernel >= static_cast<int>(m_kernels.size())) return;
    Kernel& k = m_kernels[static_cast<std::size_t>(kernel)];
    if (!k.program->declares(name)) reportUnknownProperty(k.program->name(), name);
    k.values.set(name, std::move(value));
}

void ComputeProgram::setTexture(int kernel, const std::string& name, std::shared_ptr<const Texture> texture) {
    setForKernel(kernel, name, std::move(texture));
}
void ComputeProgram::setFloat(int kernel, const std::string& name, float v) { setForKernel(kernel, name, v); }
void ComputeProgram::setInt(int kernel, const std::string& name, int v) { setForKernel(kernel, name, v); }
void ComputeProgram::setVector(int kernel, const std::string& name, Vec4 v) { setForKernel(kernel, name, v); }
void ComputeProgram::setFloatArray(int kernel, const std::string& name, std::vector<float> v) {
    setForKernel(kernel, name, std::move(v));
}

ComputeProgram::GroupSize ComputeProgram::groupSize(int kernel) const {
    if (kernel < 0 || kernel >= static_cast<int>(m_kernels.size())) return {0, 0, 0};
    return m_kernels[static_cast<std::size_t>(kernel)].groupSize;
}

const GlProgram* ComputeProgram::kernelProgram(int kernel) const {
    if (kernel < 0 || kernel >= static_cast<int>(m_kernels.size())) return nullptr;
    return m_kernels[static_cast<std::size_t>(kernel)].program.get();
}

void ComputeProgram::dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    if (kernel < 0 || kernel >= static_cast<int>(m_kernels.size())) return;
    // Checked while still signed: cast to GLuint, a count of -1 would ask for 4294967295 groups.
    if (groupsX <= 0 || groupsY <= 0 || groupsZ <= 0) return;
    Kernel& k = m_kernels[static_cast<std::size_t>(kernel)];
    glUseProgram(k.program->glName());
    // The kernel's own values stand before the shared ones, which they override.
    k.program->applyProperties({&k.values, &m_shared});
    glDispatchCompute(static_cast<GLuint>(groupsX), static_cast<GLuint>(groupsY), static_cast<GLuint>(groupsZ));
    // Later passes read the results in every way there is (samplers, images, copies, blits,
    // read-backs), so wait for all of them rather than guess which one comes next.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    glUseProgram(0);
}

}  // namespace platform
