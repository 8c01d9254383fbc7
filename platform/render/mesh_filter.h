#pragma once

#include <memory>

#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace platform {

// Holds the mesh of an object; the renderer draws it and a collider may share it.
class MeshFilter : public Component {
public:
    MeshFilter() : m_mesh(std::make_shared<Mesh>()) {}
    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    void setMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }

private:
    std::shared_ptr<Mesh> m_mesh;
};

}  // namespace platform
