#pragma once

#include <cstdint>

namespace platform {

class Mesh;

// The GPU copy of a Mesh: vertex buffers and a vertex array, rebuilt by upload().
class GpuMesh {
public:
    GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();

    void upload(const Mesh& mesh);
    std::uint32_t vertexArray() const { return m_vao; }
    int indexCount() const { return m_indexCount; }

private:
    std::uint32_t m_vao = 0;
    std::uint32_t m_vertexBuffer = 0;
    std::uint32_t m_indexBuffer = 0;
    int m_indexCount = 0;
};

}  // namespace platform
