/*
 * Keeps a Mesh's geometry in GL buffers that a vertex array ties together for drawing. The
 * constructor fixes the attribute layout once; upload() then packs the mesh's separate lists into
 * one interleaved array and replaces the contents of both buffers. update() compares the stored id
 * and version with the mesh's to skip needless uploads. Creation, upload and destruction all make
 * GL calls, so each needs the context current.
 */
#include "platform/gpu/gpu_mesh.h"

#include <vector>

#include "platform/gpu/gl.h"
#include "platform/render/mesh.h"

namespace platform {
namespace {

// Interleaved: position 3, uv0 2, uv1 2, normal 3, colour 4.
constexpr int kFloatsPerVertex = 14;

}  // namespace

GpuMesh::GpuMesh() {
    glCreateVertexArrays(1, &m_vao);
    glCreateBuffers(1, &m_vertexBuffer);
    glCreateBuffers(1, &m_indexBuffer);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glVertexArrayVertexBuffer(m_vao, 0, m_vertexBuffer, 0, stride);
    glVertexArrayElementBuffer(m_vao, m_indexBuffer);
    // Component counts of attributes 0 to 4. Their sum must equal kFloatsPerVertex, and upload()
    // writes at the resulting float offsets 0, 3, 5, 7 and 10.
    const int sizes[5] = {3, 2, 2, 3, 4};
    GLuint offset = 0;
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexArrayAttrib(m_vao, i);
        glVertexArrayAttribFormat(m_vao, i, sizes[i], GL_FLOAT, GL_FALSE, offset * sizeof(float));
        glVertexArrayAttribBinding(m_vao, i, 0);
        offset += static_cast<GLuint>(sizes[i]);
    }
}

GpuMesh::~GpuMesh() {
    glDeleteVertexArrays(1, &m_vao);
    glDeleteBuffers(1, &m_vertexBuffer);
    glDeleteBuffers(1, &m_indexBuffer);
}

void GpuMesh::upload(const Mesh& mesh) {
    const auto& p = mesh.positions();
    std::vector<float> data(p.size() * kFloatsPerVertex, 0.0f);
    for (std::size_t i = 0; i < p.size(); ++i) {
        float* v = data.data() + i * kFloatsPerVertex;
        v[0] = p[i].x;
        v[1] = p[i].y;
        v[2] = p[i].z;
        if (i < mesh.uv0().size()) v[3] = mesh.uv0()[i].x, v[4] = mesh.uv0()[i].y;
        if (i < mesh.uv1().size()) v[5] = mesh.uv1()[i].x, v[6] = mesh.uv1()[i].y;
        // Lists shorter than the positions are filled in per vertex: uvs stay 0, the normal
        // becomes (0, 0, -1) and the colour white.
        if (i < mesh.normals().size())
            v[7] = mesh.normals()[i].x, v[8] = mesh.normals()[i].y, v[9] = mesh.normals()[i].z;
        else
            v[9] = -1;
        Color c = i < mesh.colors().size() ? mesh.colors()[i] : Color{1, 1, 1, 1};
        v[10] = c.r, v[11] = c.g, v[12] = c.b, v[13] = c.a;
    }
    // The buffer names stay the same, so the vertex array set up in the constructor remains valid.
    glNamedBufferData(m_vertexBuffer, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                      GL_DYNAMIC_DRAW);
    const auto& t = mesh.triangles();
    glNamedBufferData(m_indexBuffer, static_cast<GLsizeiptr>(t.size() * sizeof(std::uint32_t)), t.data(),
                      GL_DYNAMIC_DRAW);
    m_indexCount = static_cast<int>(t.size());
    m_meshId = mesh.id();
    m_meshVersion = mesh.version();
}

void GpuMesh::update(const Mesh& mesh) {
    if (mesh.id() != m_meshId || mesh.version() != m_meshVersion) upload(mesh);
}

}  // namespace platform
