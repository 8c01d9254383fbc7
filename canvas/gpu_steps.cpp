// Fills and resting values shared by the painting passes and the layer operations.

#include "canvas/buffer_temp.h"

#include "platform/gpu/gpu.h"

namespace gesso {

void bufferTemp::fillTarget(platform::RenderTarget* target, platform::Color color) {
    if (!target || !m_fillMat) return;
    m_fillMat->setColor("_Color", color);
    m_fillMat->setInt("m_type", 0);
    platform::gpu::blit(mat_a.get(), *target, m_fillMat.get());
}

void bufferTemp::resetLayerUv() {
    if (!m_layerMat) return;
    m_layerMat->setVector("uv", {1, 1, 0, 0});
    m_layerMat->setVector("uv_rect", {0, 0, 1, 1});
}

DrawLayer* bufferTemp::currentLayer() {
    if (layer_id < 0 || layer_id >= static_cast<int>(m_layerList.size())) return nullptr;
    return m_layerList[static_cast<std::size_t>(layer_id)].get();
}

}  // namespace gesso
