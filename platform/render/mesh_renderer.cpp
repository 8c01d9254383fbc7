/*
 * Treats the first list entry as the single material: an empty list reads as null, and setting it
 * leaves later entries alone.
 */
#include "platform/render/mesh_renderer.h"

namespace platform {

const std::shared_ptr<Material>& MeshRenderer::material() const {
    static const std::shared_ptr<Material> none;
    return m_materials.empty() ? none : m_materials.front();
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty())
        m_materials.push_back(std::move(material));
    else
        m_materials.front() = std::move(material);
}

}  // namespace platform
