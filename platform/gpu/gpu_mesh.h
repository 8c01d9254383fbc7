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

    // Vertex attributes: 0 position, 1 first uv, 2 second uv, 3 normal, 4 colour (white when
    // the mesh has none).
    void upload(const Mesh& mesh);
    // Uploads only when the mesh is another one or has changed since the last upload.
    void update(const Mesh& mesh);
    std::uint32_t vertexArray() const { return m_vao; }
    int indexCount() const { return m_indexCount; }

private:
    std::uint32_t m_vao = 0;
    std::uint32_t m_vertexBuffer = 0;
    std::uint32_t m_indexBuffer = 0;
    int m_indexCount = 0;
    std::uint64_t m_meshId = 0;
    std::uint64_t m_meshVersion = 0;
};

}  // namespace platform
