#pragma once

#include <memory>
#include <vector>

#include "platform/scene/component.h"

namespace platform {

class Material;

// Draws the object's MeshFilter mesh with a material.
class MeshRenderer : public Component {
public:
    const std::shared_ptr<Material>& material() const;
    void setMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& materials() const { return m_materials; }
    void setMaterials(std::vector<std::shared_ptr<Material>> materials) { m_materials = std::move(materials); }

    bool castShadows = true;
    bool receiveShadows = true;
    // Order among transparent objects at the same distance; higher draws later.
    int sortingOrder = 0;

private:
    std::vector<std::shared_ptr<Material>> m_materials;
};

}  // namespace platform
