#include "platform/render/renderer.h"

#include <algorithm>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/gpu/gpu_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

namespace platform {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

GpuMesh* Renderer::gpuMeshFor(const std::shared_ptr<Mesh>& mesh) {
    CachedMesh& cached = m_meshes[mesh->id()];
    if (!cached.gpu) {
        cached.gpu = std::make_unique<GpuMesh>();
        cached.source = mesh;
        cached.version = 0;
    }
    if (cached.version != mesh->version()) {
        cached.gpu->upload(*mesh);
        cached.version = mesh->version();
    }
    return cached.gpu.get();
}

void Renderer::dropDeadMeshes() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();)
        it = it->second.source.expired() ? m_meshes.erase(it) : std::next(it);
}

void Renderer::publishLighting(Scene& scene) {
    PropertyBlock& g = gpu::globals();
    std::vector<const Light*> lights;
    for (Component* c : scene.components()) {
        auto* l = dynamic_cast<Light*>(c);
        if (l && l->enabled() && !l->object().destroyPending() && l->object().activeInHierarchy()) {
            lights.push_back(l);
            if (lights.size() == kMaxDirectionalLights) break;
        }
    }
    auto colourOf = [](const Light& l) {
        return Color{l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, 1};
    };
    if (!lights.empty()) {
        g.set("_LightDirection", Vec4{lights.front()->transform().forward(), 0});
        g.set("_LightColor", colourOf(*lights.front()));
    } else {
        g.set("_LightDirection", Vec4{0, 0, 1, 0});
        g.set("_LightColor", Color{0, 0, 0, 1});
    }
    // Every light, for the programs that sum them (a lit set with a key and a fill light).
    std::vector<float> directions(4 * kMaxDirectionalLights, 0.0f), colours(4 * kMaxDirectionalLights, 0.0f);
    for (std::size_t i = 0; i < lights.size(); ++i) {
        Vec3 d = lights[i]->transform().forward();
        Color c = colourOf(*lights[i]);
        float* dir = directions.data() + 4 * i;
        float* col = colours.data() + 4 * i;
        dir[0] = d.x, dir[1] = d.y, dir[2] = d.z;
        col[0] = c.r, col[1] = c.g, col[2] = c.b, col[3] = 1;
    }
    g.set("_DirectionalLightDirections", std::move(directions));
    g.set("_DirectionalLightColors", std::move(colours));
    g.set("_DirectionalLightCount", static_cast<int>(lights.size()));
    g.set("_AmbientColor", scene.ambientColor());
}

void Renderer::renderCameras(Scene& scene) {
    if (!gpu::ready()) return;
    publishLighting(scene);
    std::vector<Camera*> cameras;
    for (Component* c : scene.components()) {
        auto* cam = dynamic_cast<Camera*>(c);
        if (cam && cam->enabled() && cam->started() && !cam->object().destroyPending() &&
            cam->object().activeInHierarchy())
            cameras.push_back(cam);
    }
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        bool at = a->targetTexture() != nullptr, bt = b->targetTexture() != nullptr;
        if (at != bt) return at;
        return a->depth < b->depth;
    });
    for (Camera* cam : cameras) renderCamera(scene, *cam);
    gpu::setRenderTarget(nullptr);
    dropDeadMeshes();
}

void Renderer::renderCamera(Scene& scene, Camera& camera) {
    gpu::setRenderTarget(camera.targetTexture().get(), camera.pixelRect());
    gpu::setScissor(std::nullopt);
    switch (camera.clear) {
        case CameraClear::Color:
            gpu::clearCurrent(camera.backgroundColor, true);
            break;
        case CameraClear::DepthOnly:
            gpu::clearCurrent(std::nullopt, true);
            break;
        case CameraClear::Nothing:
            break;
    }
    gpu::DrawMatrices matrices{camera.viewMatrix(), camera.projectionMatrix(), camera.transform().position()};

    struct Item {
        MeshRenderer* renderer;
        Material* material;
        GpuMesh* mesh;
        Mat4 model;
        float viewDepth;
        std::size_t order;
    };
    std::vector<Item> opaque, transparent;
    std::size_t order = 0;
    for (Component* c : scene.components()) {
        auto* r = dynamic_cast<MeshRenderer*>(c);
        if (!r || !r->enabled()) continue;
        SceneObject& o = r->object();
        if (o.destroyPending() || !o.activeInHierarchy() || !(camera.cullingMask & layerBit(o.layer()))) continue;
        auto* filter = o.getComponent<MeshFilter>();
        if (!filter || !filter->mesh() || filter->mesh()->triangles().empty()) continue;
        GpuMesh* mesh = gpuMeshFor(filter->mesh());
        Mat4 model = o.transform().localToWorld();
        Vec3 centre = model.transformPoint({0, 0, 0});
        auto [lo, hi] = filter->mesh()->bounds();
        centre = model.transformPoint((lo + hi) * 0.5f);
        float depth = -matrices.view.transformPoint(centre).z;
        for (const auto& m : r->materials()) {
            if (!m || !m->program()) continue;
            Item item{r, m.get(), mesh, model, depth, order++};
            (m->state().transparent ? transparent : opaque).push_back(item);
        }
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        return a.material->state().renderQueue < b.material->state().renderQueue;
    });
    std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
        if (a.material->state().renderQueue != b.material->state().renderQueue)
            return a.material->state().renderQueue < b.material->state().renderQueue;
        if (a.viewDepth != b.viewDepth) return a.viewDepth > b.viewDepth;
        return a.renderer->sortingOrder < b.renderer->sortingOrder;
    });
    for (const Item& i : opaque) gpu::drawMesh(*i.mesh, *i.material, i.model, matrices);
    for (const Item& i : transparent) gpu::drawMesh(*i.mesh, *i.material, i.model, matrices);
}

}  // namespace platform
