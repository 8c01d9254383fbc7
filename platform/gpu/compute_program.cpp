#include "platform/gpu/compute_program.h"

#include <regex>

#include "platform/gpu/gl.h"

namespace platform {

Result<std::shared_ptr<ComputeProgram>> ComputeProgram::fromText(const std::string& name, const std::string& text) {
    std::shared_ptr<ComputeProgram> program(new ComputeProgram());
    program->m_name = name;
    static const std::regex pragma(R"(#[ \t]*pragma[ \t]+kernel[ \t]+(\w+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pragma); it != std::sregex_iterator(); ++it)
        program->m_kernelNames.push_back((*it)[1].str());
    if (program->m_kernelNames.empty()) return fail("compute program \"" + name + "\" names no kernel");
    for (const std::string& kernel : program->m_kernelNames) {
        auto gl = GlProgram::link(name + "/" + kernel, text, {"KERNEL_" + kernel});
        if (!gl) return fail(gl.message());
        program->m_kernels.push_back({std::move(*gl), {}});
    }
    return program;
}

int ComputeProgram::findKernel(const std::string& kernel) const {
    for (std::size_t i = 0; i < m_kernelNames.size(); ++i)
        if (m_kernelNames[i] == kernel) return static_cast<int>(i);
    return -1;
}

void ComputeProgram::setTexture(int kernel, const std::string& name, std::shared_ptr<const Texture> texture) {
    if (kernel < 0 || kernel >= static_cast<int>(m_kernels.size())) return;
    m_kernels[static_cast<std::size_t>(kernel)].textures.set(name, std::move(texture));
}

void ComputeProgram::dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    if (kernel < 0 || kernel >= static_cast<int>(m_kernels.size())) return;
    if (groupsX <= 0 || groupsY <= 0 || groupsZ <= 0) return;
    Kernel& k = m_kernels[static_cast<std::size_t>(kernel)];
    glUseProgram(k.program->glName());
    k.program->applyProperties({&k.textures, &m_shared});
    glDispatchCompute(static_cast<GLuint>(groupsX), static_cast<GLuint>(groupsY), static_cast<GLuint>(groupsZ));
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT |
                    GL_FRAMEBUFFER_BARRIER_BIT | GL_PIXEL_BUFFER_BARRIER_BIT);
    glUseProgram(0);
}

}  // namespace platform
