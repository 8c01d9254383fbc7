#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gpu/material.h"
#include "platform/gpu/property_block.h"
#include "platform/math/mat4.h"

namespace platform {

class Camera;
class GpuMesh;
class Mesh;
class MeshRenderer;
class RenderTarget;
class Scene;

// Draws what every active camera sees: the cameras with a target first, then those that
// render to the screen, each group by camera depth. Within a camera, opaque materials draw
// first (by render queue), then transparent ones from the farthest to the nearest.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void renderCameras(Scene& scene);
    void renderCamera(Scene& scene, Camera& camera);
    // Publishes the scene's directional lights and ambient colour to every program: the first
    // active light as _LightDirection and _LightColor, and the first kMaxDirectionalLights as
    // the vec4 arrays _DirectionalLightDirections and _DirectionalLightColors (colour times
    // intensity) with their number in _DirectionalLightCount.
    void publishLighting(Scene& scene);
    static constexpr std::size_t kMaxDirectionalLights = 4;

    // What the last frames of the kept layers cost: whole redraws, partial ones (with their
    // pixels) and frames that only copied the kept picture; for tests and benchmarks.
    struct KeptCounts {
        long long whole = 0;
        long long partial = 0;
        long long partialPixels = 0;
        long long copied = 0;
    };
    const KeptCounts& keptCounts() const { return m_keptCounts; }
    // Every camera draws its kept layers whole in every frame (to compare against).
    void setKeepingDisabled(bool disabled) { m_keepingDisabled = disabled; }

private:
    struct Item {
        MeshRenderer* renderer;
        Material* material;
        GpuMesh* mesh;
        const Mesh* source;
        Mat4 model;
        float viewDepth;
        std::size_t order;
        bool kept;
    };
    // Everything that decides the kept picture but the textures' pixels.
    struct KeptItemKey {
        const MeshRenderer* renderer = nullptr;
        const Material* material = nullptr;
        const void* program = nullptr;
        std::map<std::string, PropertyValue> properties;
        RenderState state;
        std::uint64_t mesh = 0, meshVersion = 0;
        Mat4 model;
    };
    struct KeptKey {
        Mat4 view, projection;
        Vec3 position;
        PixelRect rect;
        Color background;
        const void* destination = nullptr;
        std::map<std::string, PropertyValue> globals;
        std::vector<KeptItemKey> items;
    };
    struct KeptView {
        std::shared_ptr<RenderTarget> target;
        std::optional<KeptKey> key;
        // The write counts of the sampled textures when the picture was last brought up to date.
        std::unordered_map<const Texture*, std::uint64_t> seen;
        bool used = false;
    };
    // Brings the camera's kept picture up to date and copies it into the camera's viewport.
    void renderKept(Camera& camera, const std::vector<Item>& items, const Mat4& viewProjection);
    // The kept layers drawn onto the camera's cleared target, as without a kept picture.
    static void drawKeptDirectly(Camera& camera, const std::vector<Item>& items);
    static bool sameKey(const KeptKey& a, const KeptKey& b);
    // A box in the uv of a mesh: u0 to u1 across, v0 to v1 up.
    struct UvBox {
        float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    };
    // The camera's pixels that the item's mesh covers where its uv is in the box, or nothing
    // when that cannot be told (the whole view is drawn again).
    static std::optional<PixelRect> reachedPixels(const Item& item, const Mat4& viewProjection, PixelRect viewport,
                                                  const UvBox& uv);

    std::unordered_map<const Camera*, KeptView> m_kept;
    KeptCounts m_keptCounts;
    bool m_keepingDisabled = false;
    bool m_keepingUnavailable = false;

    GpuMesh* gpuMeshFor(const std::shared_ptr<Mesh>& mesh);
    void dropDeadMeshes();

    struct CachedMesh {
        std::weak_ptr<Mesh> source;
        std::unique_ptr<GpuMesh> gpu;
        std::uint64_t version = 0;
    };
    std::unordered_map<std::uint64_t, CachedMesh> m_meshes;
};

}  // namespace platform
